#!/bin/bash
# The corpus workflow on the demo corpus, locally and on a single-node Slurm
# cluster that this test starts and stops itself.
# Usage: workflow_test.sh BIN_DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
tmp=$(mktemp -d /tmp/workflow-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_eq() { [ "$1" == "$2" ] || fail "$3: expected '$2', got '$1'"; }
section() { echo "== $* (at ${SECONDS} s)"; }
sessions="s01 s02 s03 s04"

cd "$tmp" || exit 1
"$root/scripts/corpus-demo" "$(dirname "$bin")" corpus > corpus.log || { cat corpus.log; exit 1; }

# Snakemake on the test's corpus; targets and options first, since --config
# takes every word after it.
snakemake() { /usr/bin/python3 -m snakemake "$@"; }  # Debian's, whatever python3 comes first on PATH
smk() {
  snakemake "$@" --snakefile "$root/workflow/Snakefile" --config corpus=corpus bin="$bin" results="$results"
}
# The session of every job in a dry run's or a run's log, one a line.
job_sessions() { sed -n 's/^ *wildcards: session=\(.*\)$/\1/p' "$1" | sort -u | tr '\n' ' '; }
# The rules of every job in such a log.
job_rules() { sed -n 's/^\(local\)\{0,1\}rule \([a-z_]*\):$/\2/p' "$1" | sort -u | tr '\n' ' '; }
# The outputs of a finished session.
session_outputs() {
  local s=$1
  echo "$s/$s.lab $s/$s.filtered.lab $s/$s.words.lab $s/$s.result $s/$s.scores.tsv $s/$s.detections.mlf $s/$s.evaluation.tsv" \
       "$s/$s.mp4 $s/start_frames.txt $s/$s-trajectories.png $s/tracking/$s.txt $s/tracking/$s.csv"
}

section "the dry run lists every job of the corpus"
results=results
smk -n --cores 2 > dry.log 2>&1 || fail "dry run: exit status $?"
for expected in "features 4" "trajectory_plot 4" "labels 4" "filtered_labels 4" "word_labels 4" "spotting 4" "session_video 4" \
                "corpus_list 1" "corpus_mlf 1" "corpus_evaluation 1" "pool_list 1" "corpus_sweep 1" "report 1" \
                "tuned_thresholds 1" "held_out_spotting 1" "held_out_evaluation 1" "all 1" "total 38"; do
  set -- $expected
  grep -qE "^$1 +$2 " dry.log || fail "dry run: expected $2 job(s) of $1"
done
expect_eq "$(job_sessions dry.log)" "s01 s02 s03 s04 " "dry run: sessions"
grep -qE '^(local)?rule missing_input:' dry.log && fail "dry run: an input taken as missing"

section "a corpus that cannot run: one message naming the reason, before any job"
# Each case: a corpus folder made by the commands, then the message expected.
bad_corpus() {
  local name=$1 setup=$2 message=$3
  rm -rf "bad/$name" && mkdir -p "bad/$name" && cp corpus/config.yaml "bad/$name/" &&
    (cd "bad/$name" && eval "$setup")
  snakemake -n --cores 1 --snakefile "$root/workflow/Snakefile" \
    --config corpus="bad/$name" bin="$bin" results="bad/$name-results" > "bad/$name.log" 2>&1 &&
    fail "$name: the run went ahead"
  expect_eq "$(grep -cF -- "$message" "bad/$name.log")" 1 "$name: the message '$message' once"
  [ -e "bad/$name-results" ] && fail "$name: results written"
}
mkdir -p bad
bad_corpus empty ":" "no sessions in $tmp/bad/empty/ (a session is a folder holding its annotation file"
bad_corpus no-config "rm config.yaml" "config.yaml: cannot read the corpus's settings"
bad_corpus tolerance "sed -i 's/^tolerance: .*/tolerance: soon/' config.yaml" "config.yaml: tolerance: 'soon' is not of type 'number'"
bad_corpus misspelt "echo 'tolerence: 0.3' >> config.yaml" "'tolerence' was unexpected"
bad_corpus split "cp -r ../../corpus/s01 . && sed -i 's/s04/s09/' config.yaml" "split: not a session of the corpus: s09"
bad_corpus name "mkdir 's 1' && touch 's 1/s 1.TextGrid'" \
  "/s 1': refused as a session name: it holds a blank"

section "a broken session and a missing file, --keep-going: the others complete, the failures named"
cp -p corpus/s03/s03.TextGrid s03.TextGrid.saved
echo "not a TextGrid" > corpus/s03/s03.TextGrid
mv corpus/s02/s02.wav s02.wav.saved
smk --cores 2 --keep-going > broken.log 2>&1
status=$?
[ "$status" -ne 0 ] || fail "broken session: the run reported success"
grep -qF "session s02: $tmp/corpus/s02/s02.wav: no such file" broken.log ||
  fail "missing file: no message naming the session and the file"
for f in s02/s02.lab s02/s02.mp4 s02/tracking/s02.txt; do
  [ -s "results/$f" ] || fail "missing file: results/$f, which does not need the recording, missing"
done
[ -e results/s02/s02.evaluation.tsv ] && fail "missing file: s02 spotted without its recording"
[ -n "$(find results -name '*.partial')" ] && fail "broken session: partial files left: $(find results -name '*.partial')"
for s in s01 s04; do
  for f in $(session_outputs $s); do [ -s "results/$f" ] || fail "broken session: results/$f missing"; done
done
for f in s03/s03.lab s03/s03.mp4 s03/s03.evaluation.tsv report.html; do
  [ -e "results/$f" ] && fail "broken session: results/$f written"
done
[ -s results/s03/tracking/s03.txt ] || fail "broken session: s03's tracking does not depend on its TextGrid"
# The outputs of the failed jobs: each "Error in rule" block ends at a blank line.
errors=$(awk '/^Error in rule/ { failed = 1 } failed && /^ *output:/ { print } /^$/ { failed = 0 }' broken.log)
[ -n "$errors" ] || fail "broken session: no failed job named"
# Failed: s03's jobs, and corpus jobs that read every TextGrid (the corpus MLF).
echo "$errors" | grep -q 's03/' || fail "broken session: no job of s03 failed"
echo "$errors" | grep -vE 'results/s03/|results/\.missing/session/s02/|output: results/[^/]*$' &&
  fail "broken session: a job of another session failed"

section "mended: only the broken sessions' jobs and the corpus's run again"
cp -p s03.TextGrid.saved corpus/s03/s03.TextGrid
cp -p s02.wav.saved corpus/s02/s02.wav
stamp() { for s in s01 s04; do stat -c '%n %Y %s' "results/$s/$s.mp4" "results/$s/$s.evaluation.tsv"; done; }
before=$(stamp)
smk --cores 2 > mended.log 2>&1 || { fail "mended: exit status $?"; tail -30 mended.log >&2; }
# s04 only for its held-out spotting, which the sweep feeds.
expect_eq "$(job_sessions mended.log)" "s02 s03 s04 " "mended: sessions run again"
expect_eq "$(stamp)" "$before" "mended: other sessions' outputs untouched"
[ -s results/report.html ] || fail "mended: no report"
for s in $sessions; do
  expect_eq "$(ls results/$s/*.mp4 2>/dev/null | wc -l)" 1 "one video of $s"
  grep -q "href=\"$s/$s.mp4\"" results/report.html || fail "report: no link to $s's video"
done
grep -qE '^TOTAL' results/evaluation.tsv || fail "corpus evaluation: no TOTAL row"

section "the held-out split: the sweep on the tuning sessions, s04 evaluated once with its thresholds"
expect_eq "$(sed 's/ .*//' results/pool.list | tr '\n' ' ')" "s01/s01.scores.tsv s02/s02.scores.tsv s03/s03.scores.tsv " \
  "held-out split: the sweep's sessions"
expect_eq "$(sed -n '/^best thresholds/,$p' results/sweep.txt | sed -n 's/^\([A-Z]*\) \([0-9.]*\) .*/\1=\2/p')" \
  "$(cat results/held-out/thresholds.txt)" "held-out split: the swept thresholds passed on"
grep -q '^TOTAL' results/held-out/evaluation.tsv || fail "held-out split: no held-out evaluation"
# The swept thresholds as a vocabulary file that loads from any folder.
(cd / && "$bin/korvid" --vocabulary "$tmp/results/tuned-vocabulary.txt" --quiet "$tmp/corpus/s04/s04.wav" - \
  > /dev/null 2> "$tmp/tuned-vocabulary.log") || fail "tuned vocabulary: $(cat tuned-vocabulary.log)"
for text in "Held-out sessions with the swept thresholds" "held out and evaluated once with the swept thresholds: s04" \
            "Tuned on the tuning sessions s01, s02, s03" "vocabulary.txt</a>" "tolerance 0.5 s" \
            "Gestures cut or dropped where they overlap a word in the labels: 0"; do
  grep -qF "$text" results/report.html || fail "report: no '$text'"
done
grep -qF "in-sample" results/report.html && fail "report: figures called in-sample despite the split"
# quorral's count of gestures cut or dropped, as it words it alone and with --list.
mkdir -p fills/s01/logs fills/s02/logs
for s in s01 s02; do cp "results/$s/$s.evaluation.tsv" "fills/$s/"; done
printf 'quorral: warning: 12 fill intervals cut or dropped\n  "wave" 0.4-1.5 s: cut to 0.4-1.0 s\n' > fills/s01/logs/labels.log
echo "quorral: s02: warning: 1 fill interval cut or dropped" > fills/s02/logs/labels.log
/usr/bin/python3 "$root/workflow/scripts/report.py" --results fills --sweep results/sweep.tsv --best results/sweep.txt \
  --corpus results/evaluation.tsv --curves fills/sweep.png --vocabulary corpus/vocabulary/vocabulary.txt \
  --tolerance 0.5 -o fills/report.html -- s01 s02 || fail "fill counts: report.py failed"
expect_eq "$(grep -o 'overlap a word in the labels: [0-9]*' fills/report.html | tr '\n' ' ')" \
  "overlap a word in the labels: 12 overlap a word in the labels: 1 " "report: gestures cut or dropped per session"

section "the pooled sweep equals a sweep over the sessions' sums put end to end"
concat="$root/workflow/tests/concatenated_sweep.py"
tuning="s01 s02 s03"
/usr/bin/python3 "$concat" concatenate results concatenated $tuning &&
  "$bin/korvid" --vocabulary corpus/vocabulary/vocabulary.txt --tolerance 0.5 --quiet \
    --pool concatenated/pool.list --sweep concatenated/sweep.tsv > concatenated/sweep.txt ||
  fail "concatenated sweep: exit status $?"
compared=$(/usr/bin/python3 "$concat" compare results results/sweep.tsv concatenated/sweep.tsv $tuning) ||
  fail "concatenated sweep: $compared"
[ "${compared:-0}" -ge 100 ] || fail "concatenated sweep: only ${compared:-0} rows comparable"

section "a changed TextGrid: only what depends on it would run again"
cp -p corpus/s02/s02.TextGrid s02.TextGrid.saved
sed -i '0,/text = "nod"/s//text = "shake"/' corpus/s02/s02.TextGrid
cmp -s corpus/s02/s02.TextGrid s02.TextGrid.saved && fail "changed TextGrid: the test did not change it"
smk -n --cores 2 > changed.log 2>&1 || fail "changed TextGrid: dry run failed"
expect_eq "$(job_sessions changed.log)" "s02 s04 " "changed TextGrid: sessions (s04 held out, with the new sweep)"
expect_eq "$(job_rules changed.log)" \
  "all corpus_evaluation corpus_list corpus_mlf corpus_sweep filtered_labels held_out_evaluation held_out_spotting labels pool_list report session_video spotting tuned_thresholds word_labels " \
  "changed TextGrid: rules"
cp -p s02.TextGrid.saved corpus/s02/s02.TextGrid

section "a changed template: every session's spotting and what follows would run again"
cp -p corpus/vocabulary/right_b.wav right_b.wav.saved
cp corpus/vocabulary/right_a.wav corpus/vocabulary/right_b.wav
smk -n --cores 2 > template.log 2>&1 || fail "changed template: dry run failed"
expect_eq "$(job_sessions template.log)" "s01 s02 s03 s04 " "changed template: sessions"
expect_eq "$(job_rules template.log)" \
  "all corpus_evaluation corpus_sweep held_out_evaluation held_out_spotting pool_list report spotting tuned_thresholds " \
  "changed template: rules"
cp -p right_b.wav.saved corpus/vocabulary/right_b.wav

section "a session named with shell code and dots, in a corpus without a split"
odd='a.b`id>X`;id>Y;$(id>Z)'
mkdir -p odd/"$odd"
sed '/^split:/,$d' corpus/config.yaml > odd/config.yaml
cp -r corpus/statistics.bin corpus/vocabulary odd/
for e in TextGrid wav avi events; do cp corpus/s01/s01.$e "odd/$odd/$odd.$e"; done
snakemake --cores 2 --snakefile "$root/workflow/Snakefile" --config corpus=odd bin="$bin" results=odd-results \
  > odd.log 2>&1 || { fail "odd name: exit status $?"; tail -30 odd.log >&2; }
ran=$(find . -name X -o -name Y -o -name Z -o -name '*uid=*')
[ -z "$ran" ] || fail "odd name: a command in the name ran: $ran"
for f in $(session_outputs "$odd"); do
  [ -s "odd-results/$f" ] || fail "odd name: odd-results/$f missing"
done
for f in $(session_outputs s01); do
  case $f in */start_frames.txt|*.mp4|*-trajectories.png) continue ;; esac  # the session's name drawn or timed
  # A score file records its templates' paths, which lie in the other corpus.
  cmp -s <(sed "s/s01/=/; /^# word/d" "results/$f") <(sed "s/$odd/=/; /^# word/d" "odd-results/${f//s01/$odd}") ||
    fail "odd name: $f differs from s01's"
done
grep -qF "\"*/$odd.lab\"" odd-results/corpus.mlf || fail "odd name: the corpus MLF has no list of the session"
grep -qF "figures are <strong>in-sample</strong>" odd-results/report.html || fail "odd name: the report does not say in-sample"

section "killed outright: the lock released as make corpus does, the interrupted job run again"
odd_smk() { snakemake "$@" --snakefile "$root/workflow/Snakefile" --config corpus=odd bin="$bin" results=odd-results; }
# Started as a plain command, so that $! is Snakemake itself.
/usr/bin/python3 -m snakemake --cores 1 -R report --snakefile "$root/workflow/Snakefile" \
  --config corpus=odd bin="$bin" results=odd-results > killed.log 2>&1 &
killed=$!
for _ in $(seq 600); do grep -q "^rule report:" killed.log && break; sleep 0.1; done
kill -KILL "$killed"; wait "$killed" 2>/dev/null
[ -n "$(ls .snakemake/locks 2>/dev/null)" ] || fail "killed run: no lock left to release"
odd_smk --cores 1 > locked.log 2>&1 && fail "killed run: the lock did not stop the next run"
# Which of the two Snakemake finds first depends on how far the killed job got.
grep -qE "Directory cannot be locked|IncompleteFilesException" locked.log ||
  fail "killed run: the next run stopped, but not by the lock or the incomplete job: $(tail -5 locked.log)"
/usr/bin/python3 "$root/workflow/scripts/release_stale_lock.py" /usr/bin/python3 -m snakemake --unlock \
  --snakefile "$root/workflow/Snakefile" --config corpus=odd bin="$bin" results=odd-results > release.log 2>&1 ||
  fail "killed run: the lock not released: $(cat release.log)"
odd_smk --cores 1 --rerun-incomplete > rerun.log 2>&1 || fail "killed run: the next run failed: $(tail -5 rerun.log)"
grep -q '^rule report:' rerun.log || fail "killed run: the interrupted report not run again"

section "the test cluster: up, its command's status passed on, gone afterwards"
"$root/scripts/slurm-cluster" run bash -c 'echo "$SLURM_CONF"; sinfo -h -o %t; exit 3' > cluster.txt 2>&1
expect_eq "$?" 3 "cluster: the command's exit status"
expect_eq "$(sed -n 2p cluster.txt)" idle "cluster: the node's state"
cluster=$(dirname "$(head -1 cluster.txt)")
[ -e "$cluster" ] && fail "cluster: $cluster left behind"
pgrep -f "$cluster/" > /dev/null && fail "cluster: daemons of $cluster still running"

section "the Slurm job status: running while the controller gives no answer, failed only when Slurm says so"
cat > status.sh <<'EOF'
status=$1/workflow/profiles/slurm/job-status
controller=$(cat "$(dirname "$SLURM_CONF")/slurmctld.pid")
# The job's final state, asked until it is no longer running.
settled() { local i s; for i in $(seq 60); do s=$("$status" "$1"); [ "$s" != running ] && break; sleep 0.5; done; echo "$s"; }
done_job=$(sbatch --parsable -o /dev/null --wrap true)
failed_job=$(sbatch --parsable -o /dev/null --wrap false)
long_job=$(sbatch --parsable -o /dev/null --wrap 'sleep 120')
echo "completed $(settled "$done_job")"
echo "failed $(settled "$failed_job")"
# The client's own copy of the configuration, so that a stopped controller
# is given up after seconds, not after the default 10 s twice.
sed '/^MessageTimeout=/d' "$SLURM_CONF" > client.conf && echo MessageTimeout=2 >> client.conf
kill -STOP "$controller"
echo "stopped $(SLURM_CONF=$PWD/client.conf "$status" "$long_job" 2> stopped.err)"
kill -CONT "$controller"
echo "resumed $("$status" "$long_job")"
scancel "$long_job"
echo "cancelled $(settled "$long_job")"
echo "unknown $("$status" 999999 2> /dev/null)"
EOF
"$root/scripts/slurm-cluster" run bash status.sh "$root" > status.txt 2>&1 || fail "job status: exit status $?"
expect_eq "$(tr '\n' ' ' < status.txt)" \
  "completed success failed failed stopped running resumed running cancelled failed unknown failed " "job status"
grep -q "no answer about job" stopped.err || fail "job status: no word of the controller's silence"

section "the same workflow on Slurm gives the same files"
results=results-slurm
# CI=true: Snakemake then checks job states every second instead of every ten.
CI=true "$root/scripts/slurm-cluster" run \
  /usr/bin/python3 -m snakemake --snakefile "$root/workflow/Snakefile" --profile "$root/workflow/profiles/slurm" \
  --config corpus=corpus bin="$bin" results="$results" > slurm.log 2>&1 ||
  { fail "Slurm run: exit status $?"; tail -40 slurm.log >&2; }
expect_eq "$(grep -c 'Submitted job .* with external jobid' slurm.log)" 37 "Slurm run: jobs submitted"
compared=0
while IFS= read -r f; do
  compared=$((compared + 1))
  case $f in
    ./tuned-vocabulary.txt) # its first line names the pool list it was swept on, in the other results folder
      cmp -s <(sed 1d "results/$f") <(sed 1d "results-slurm/$f") || fail "Slurm run: $f differs from the local run's" ;;
    *) cmp -s "results/$f" "results-slurm/$f" || fail "Slurm run: $f differs from the local run's" ;;
  esac
done < <(cd results && find . -type f ! -path '*/logs/*' ! -path './benchmarks/*' | sort)
[ "$compared" -gt 40 ] || fail "Slurm run: only $compared files compared"
[ -z "$(cd results-slurm && find . -type f ! -path '*/logs/*' ! -path './benchmarks/*' | sort |
        comm -13 <(cd "$tmp/results" && find . -type f | sort) -)" ] ||
  fail "Slurm run: files that the local run did not write"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s); logs of the runs:" >&2
  for log in broken mended changed template odd rerun slurm; do echo "== $log" >&2; tail -20 "$log.log" >&2; done
  exit 1
fi
echo "workflow: all checks passed"
