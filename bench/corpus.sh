#!/bin/bash
# The corpus workflow on the demo corpus: the per-session rules with one and
# with two jobs at a time (the speed-up), the corpus rules after them, what
# each rule costs per session (Snakemake's benchmark files), and the whole
# workflow on a single-node Slurm cluster (the scheduling overhead per job).
# Environment: BIN (programs), WORK (scratch folder), ROOT (project root).
set -euo pipefail
dir="$WORK/corpus"
mkdir -p "$dir"
cd "$dir"
"$ROOT/scripts/corpus-demo" "$(dirname "$BIN")" corpus > /dev/null
sessions=$(cd corpus && ls -d s[0-9]* )
session_targets() {
  for s in $sessions; do
    echo "$1/$s/$s.mp4 $1/$s/$s.evaluation.tsv $1/$s/$s-trajectories.png $1/$s/$s.filtered.lab"
  done
}
# Seconds of wall time that the command takes.
seconds() {
  local start=$EPOCHREALTIME
  "$@"
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'
}
# "wall processor" seconds of the command, its children's processor time
# included.
TIMEFORMAT='%R %U %S'
wall_and_processor() {
  local t
  t=$({ time "$@"; } 2>&1 | tail -1)
  awk -v t="$t" 'BEGIN { split(t, f, " "); printf "%.1f %.1f\n", f[1], f[2] + f[3] }'
}
smk() {
  local results=$1 log=$2; shift 2
  /usr/bin/python3 -m snakemake "$@" --snakefile "$ROOT/workflow/Snakefile" --stats "$log.stats.json" \
    --config corpus=corpus bin="$BIN" results="$results" > "$log" 2>&1 ||
    { echo "corpus: snakemake failed, see $dir/$log" >&2; tail -20 "$log" >&2; exit 1; }
}
# The same, with every process it starts held to the first core.
smk_on_one_core() { taskset -cp 0 $BASHPID > /dev/null; smk "$@"; }

# lumeo and feltra each run threads of their own (feltra's encoder several),
# so -j 1 already keeps more than one core busy; the run held to one core
# shows what two cores give over one. Snakemake's own start-up (reading the
# workflow, building its job graph) and end come before and after the jobs in
# every run, alike for -j 1 and -j 2; the speed-up of the per-session rules is
# taken over the span from the first job's start to the last job's end
# (Snakemake's --stats), and that of the whole run is printed beside it.
# The three take turns for three rounds, so that load from other programs
# falls on all of one round alike: the speed-ups are the median of the
# rounds' own, the table shows each run's fastest round.
jobs_span() {  # the span of the run whose log is $1, from its statistics
  /usr/bin/python3 -c 'import json, sys; print("%.2f" % json.load(open(sys.argv[1]))["total_runtime"])' "$1.stats.json"
}
timed() {  # timed RUN RESULTS LOG ARGS...: "span wall processor" of the run
  local times
  times=$(wall_and_processor "$@")
  echo "$(jobs_span "$3") $times"
}
# Seconds of wall time that the jobs of a run's benchmark files took, summed:
# over the span, how many jobs ran at once on average.
jobs_wall() {
  /usr/bin/python3 - "$1/benchmarks" <<'PY'
import csv, glob, os, sys
total = 0.0
for path in glob.glob(os.path.join(sys.argv[1], "*", "*.tsv")):
    with open(path) as f:
        total += float(next(csv.DictReader(f, delimiter="\t"))["s"])
print("%.2f" % total)
PY
}
rounds=()  # one line per round, as the summary below reads it
for _ in 1 2 3; do
  rm -rf results-j1 results-one-core results-j2
  j1=$(timed smk results-j1 j1.log --cores 1 $(session_targets results-j1))
  one=$(timed smk_on_one_core results-one-core one-core.log --cores 1 $(session_targets results-one-core))
  j2=$(timed smk results-j2 j2.log --cores 2 $(session_targets results-j2))
  for results in results-j1 results-one-core results-j2; do
    for target in $(session_targets "$results"); do
      [ -f "$target" ] || { echo "corpus: $target is missing after the run (see $dir)" >&2; exit 1; }
    done
  done
  rounds+=("$j1 $one $j2 $(jobs_wall results-j1) $(jobs_wall results-j2)")
done
corpus_rules=$(seconds smk results-j2 corpus.log --cores 2)
printf '%s\n' "${rounds[@]}" > rounds.txt
/usr/bin/python3 - rounds.txt "$(echo $sessions | wc -w)" <<'PY'
import statistics, sys
# Each round: "span wall processor" of -j 1, held to one core and -j 2, then
# the summed time of the -j 1 and the -j 2 jobs.
rounds = []
with open(sys.argv[1]) as f:
    for line in f:
        x = [float(v) for v in line.split()]
        rounds.append({"-j 1": x[0:3], "-j 1 held to one core": x[3:6], "-j 2": x[6:9],
                       "-j 1 jobs": x[9], "-j 2 jobs": x[10]})
print(f"per-session rules, {sys.argv[2]} sessions, 3 rounds in turn (each run's fastest round):")
print("                           jobs  whole run  processor  cores busy")
for name in ("-j 1", "-j 1 held to one core", "-j 2"):
    span, wall, cpu = min((r[name] for r in rounds), key=lambda run: run[0])
    print(f"  {name:22s} {span:5.1f} s {wall:8.1f} s {cpu:8.1f} s {cpu / wall:8.2f}")
print("  (jobs: the first job's start to the last job's end; the whole run adds Snakemake's own start-up and end)")
median = lambda f: statistics.median(f(r) for r in rounds)
speed_up = lambda base, at: median(lambda r: r[base][at] / r["-j 2"][at])  # at: 0 the span, 1 the whole run
print(f"speed-up of the per-session rules with -j 2: {speed_up('-j 1', 0):.2f} over -j 1, "
      f"{speed_up('-j 1 held to one core', 0):.2f} over one core (median of the rounds; target: close to 2 on two cores)")
print(f"speed-up of the whole run with -j 2: {speed_up('-j 1', 1):.2f} over -j 1, "
      f"{speed_up('-j 1 held to one core', 1):.2f} over one core")
print(f"jobs at once with -j 2: {median(lambda r: r['-j 2 jobs'] / r['-j 2'][0]):.2f} on average; each job took "
      f"{median(lambda r: r['-j 2 jobs'] / r['-j 1 jobs']):.2f} times its -j 1 time, sharing the cores it has to itself at -j 1")
PY
echo "corpus rules after them (lists, corpus MLF, pooled evaluation and sweep, the held-out session, report): ${corpus_rules} s"

echo "cost per rule (the -j 1 run; seconds per session, peak memory):"
/usr/bin/python3 - results-j1/benchmarks results-j2/benchmarks <<'PY'
import csv, glob, os, sys
rows = {}
for folder in sys.argv[1:]:
    for path in glob.glob(os.path.join(folder, "**", "*.tsv"), recursive=True):
        rule = os.path.relpath(path, folder).split(os.sep)[0].removesuffix(".tsv")
        if folder.startswith("results-j2") and os.sep in os.path.relpath(path, folder):
            continue  # per-session rules: the -j 1 run's figures, undisturbed
        with open(path) as f:
            row = next(csv.DictReader(f, delimiter="\t"))
        rows.setdefault(rule, []).append((float(row["s"]), float(row["max_rss"] or 0)))
total = sum(sum(s for s, _ in v) for v in rows.values())
for rule, values in sorted(rows.items(), key=lambda kv: -sum(s for s, _ in kv[1])):
    spent = sum(s for s, _ in values)
    print(f"  {rule:18s} {spent / len(values):6.2f} s x {len(values)}  {max(m for _, m in values):6.0f} MB"
          f"  {100 * spent / total:4.1f}% of the work")
PY

rm -rf results-slurm
slurm_run() {
  "$ROOT/scripts/slurm-cluster" run /usr/bin/python3 -m snakemake --snakefile "$ROOT/workflow/Snakefile" \
    --profile "$ROOT/workflow/profiles/slurm" --config corpus=corpus bin="$BIN" results=results-slurm \
    > slurm.log 2>&1 || { echo "corpus: the Slurm run failed, see $dir/slurm.log" >&2; tail -20 slurm.log >&2; exit 1; }
}
if [ "$(id -u)" -ne 0 ] || ! command -v slurmctld > /dev/null; then
  echo "Slurm: skipped (needs root and Debian's slurmctld, slurmd and munge)"
  exit 0
fi
j2_wall=$(awk '{ print $8 }' rounds.txt | sort -n | head -1)  # the fastest -j 2 run
local_total=$(awk -v a="$j2_wall" -v b="$corpus_rules" 'BEGIN { printf "%.1f", a + b }')
slurm=$(seconds slurm_run)
jobs=$(grep -c 'with external jobid' slurm.log)
echo "Slurm (one node, 2 CPUs): ${slurm} s for ${jobs} jobs against ${local_total} s locally with -j 2:" \
  "$(awk -v s="$slurm" -v l="$local_total" -v j="$jobs" 'BEGIN { printf "%.2f", (s - l) / j }') s of scheduling overhead per job"
