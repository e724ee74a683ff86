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
                "all 1" "total 35"; do
  set -- $expected
  grep -qE "^$1 +$2 " dry.log || fail "dry run: expected $2 job(s) of $1"
done
expect_eq "$(job_sessions dry.log)" "s01 s02 s03 s04 " "dry run: sessions"

section "a broken session, --keep-going: the others complete, the failure named"
cp -p corpus/s03/s03.TextGrid s03.TextGrid.saved
echo "not a TextGrid" > corpus/s03/s03.TextGrid
smk --cores 2 --keep-going > broken.log 2>&1
status=$?
[ "$status" -ne 0 ] || fail "broken session: the run reported success"
for s in s01 s02 s04; do
  for f in $(session_outputs $s); do [ -s "results/$f" ] || fail "broken session: results/$f missing"; done
done
for f in s03/s03.lab s03/s03.mp4 s03/s03.evaluation.tsv report.html; do
  [ -e "results/$f" ] && fail "broken session: results/$f written"
done
[ -s results/s03/tracking/s03.txt ] || fail "broken session: s03's tracking does not depend on its TextGrid"
errors=$(grep -A12 '^Error in rule' broken.log | grep -E '^ *output:')
[ -n "$errors" ] || fail "broken session: no failed job named"
# Failed: s03's jobs, and corpus jobs that read every TextGrid (the corpus MLF).
echo "$errors" | grep -q 's03/' || fail "broken session: no job of s03 failed"
echo "$errors" | grep -vE 'results/s03/|output: results/[^/]*$' && fail "broken session: a job of another session failed"

section "mended: only the broken session's jobs and the corpus's run again"
cp -p s03.TextGrid.saved corpus/s03/s03.TextGrid
stamp() { for s in s01 s02 s04; do stat -c '%n %Y %s' "results/$s/$s.mp4" "results/$s/$s.evaluation.tsv"; done; }
before=$(stamp)
smk --cores 2 > mended.log 2>&1 || { fail "mended: exit status $?"; tail -30 mended.log >&2; }
expect_eq "$(job_sessions mended.log)" "s03 " "mended: sessions run again"
expect_eq "$(stamp)" "$before" "mended: other sessions' outputs untouched"
[ -s results/report.html ] || fail "mended: no report"
for s in $sessions; do
  expect_eq "$(ls results/$s/*.mp4 2>/dev/null | wc -l)" 1 "one video of $s"
  grep -q "href=\"$s/$s.mp4\"" results/report.html || fail "report: no link to $s's video"
done
grep -qE '^TOTAL' results/evaluation.tsv || fail "corpus evaluation: no TOTAL row"

section "the pooled sweep equals a sweep over the sessions' sums put end to end"
concat="$root/workflow/tests/concatenated_sweep.py"
/usr/bin/python3 "$concat" concatenate results concatenated $sessions &&
  "$bin/korvid" --vocabulary corpus/vocabulary/vocabulary.txt --tolerance 0.5 --quiet \
    --pool concatenated/pool.list --sweep concatenated/sweep.tsv > concatenated/sweep.txt ||
  fail "concatenated sweep: exit status $?"
compared=$(/usr/bin/python3 "$concat" compare results results/sweep.tsv concatenated/sweep.tsv $sessions) ||
  fail "concatenated sweep: $compared"
[ "${compared:-0}" -ge 100 ] || fail "concatenated sweep: only ${compared:-0} rows comparable"

section "a changed TextGrid: only what depends on it would run again"
cp -p corpus/s02/s02.TextGrid s02.TextGrid.saved
sed -i '0,/text = "nod"/s//text = "shake"/' corpus/s02/s02.TextGrid
cmp -s corpus/s02/s02.TextGrid s02.TextGrid.saved && fail "changed TextGrid: the test did not change it"
smk -n --cores 2 > changed.log 2>&1 || fail "changed TextGrid: dry run failed"
expect_eq "$(job_sessions changed.log)" "s02 " "changed TextGrid: sessions"
expect_eq "$(job_rules changed.log)" \
  "all corpus_evaluation corpus_list corpus_mlf corpus_sweep filtered_labels labels pool_list report session_video spotting word_labels " \
  "changed TextGrid: rules"
cp -p s02.TextGrid.saved corpus/s02/s02.TextGrid

section "the test cluster: up, its command's status passed on, gone afterwards"
"$root/scripts/slurm-cluster" run bash -c 'echo "$SLURM_CONF"; sinfo -h -o %t; exit 3' > cluster.txt 2>&1
expect_eq "$?" 3 "cluster: the command's exit status"
expect_eq "$(sed -n 2p cluster.txt)" idle "cluster: the node's state"
cluster=$(dirname "$(head -1 cluster.txt)")
[ -e "$cluster" ] && fail "cluster: $cluster left behind"
pgrep -f "$cluster/" > /dev/null && fail "cluster: daemons of $cluster still running"

section "the same workflow on Slurm gives the same files"
results=results-slurm
# CI=true: Snakemake then checks job states every second instead of every ten.
CI=true "$root/scripts/slurm-cluster" run \
  /usr/bin/python3 -m snakemake --snakefile "$root/workflow/Snakefile" --profile "$root/workflow/profiles/slurm" \
  --config corpus=corpus bin="$bin" results="$results" > slurm.log 2>&1 ||
  { fail "Slurm run: exit status $?"; tail -40 slurm.log >&2; }
expect_eq "$(grep -c 'Submitted job .* with external jobid' slurm.log)" 34 "Slurm run: jobs submitted"
compared=0
while IFS= read -r f; do
  compared=$((compared + 1))
  cmp -s "results/$f" "results-slurm/$f" || fail "Slurm run: $f differs from the local run's"
done < <(cd results && find . -type f ! -path '*/logs/*' ! -path './benchmarks/*' | sort)
[ "$compared" -gt 40 ] || fail "Slurm run: only $compared files compared"
[ -z "$(cd results-slurm && find . -type f ! -path '*/logs/*' ! -path './benchmarks/*' | sort |
        comm -13 <(cd "$tmp/results" && find . -type f | sort) -)" ] ||
  fail "Slurm run: files that the local run did not write"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s); logs of the runs:" >&2
  for log in broken mended changed slurm; do echo "== $log" >&2; tail -20 "$log.log" >&2; done
  exit 1
fi
echo "workflow: all checks passed"
