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
  /usr/bin/python3 -m snakemake "$@" --snakefile "$ROOT/workflow/Snakefile" \
    --config corpus=corpus bin="$BIN" results="$results" > "$log" 2>&1 ||
    { echo "corpus: snakemake failed, see $dir/$log" >&2; tail -20 "$log" >&2; exit 1; }
}
# The same, with every process it starts held to the first core.
smk_on_one_core() { taskset -cp 0 $BASHPID > /dev/null; smk "$@"; }

# lumeo and feltra each run two threads of their own, so -j 1 already keeps
# more than one core busy; the run held to one core shows what two cores
# give over one. Snakemake's own start-up (reading the workflow, building
# its job graph: the time of a dry run) comes before any job, in every run.
# The three take turns for three rounds, so that load from other programs
# falls on all alike; the fastest run of each counts.
best() {  # $1: the best "wall cpu" so far, or empty; $2: a new "wall cpu"
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); print (a == "" || y[1] < x[1]) ? b : a }'
}
j1_best="" one_best="" j2_best=""
for _ in 1 2 3; do
  rm -rf results-j1 results-one-core results-j2 results-dry
  j1_best=$(best "$j1_best" "$(wall_and_processor smk results-j1 j1.log --cores 1 $(session_targets results-j1))")
  one_best=$(best "$one_best" "$(wall_and_processor smk_on_one_core results-one-core one-core.log --cores 1 \
                                                    $(session_targets results-one-core))")
  j2_best=$(best "$j2_best" "$(wall_and_processor smk results-j2 j2.log --cores 2 $(session_targets results-j2))")
  for results in results-j1 results-one-core results-j2; do
    for target in $(session_targets "$results"); do
      [ -f "$target" ] || { echo "corpus: $target is missing after the run (see $dir)" >&2; exit 1; }
    done
  done
done
read -r j1 j1_cpu <<< "$j1_best"
read -r one one_cpu <<< "$one_best"
read -r j2 j2_cpu <<< "$j2_best"
dry=$(seconds smk results-dry dry.log --cores 1 -n $(session_targets results-dry))
corpus_rules=$(seconds smk results-j2 corpus.log --cores 2)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "per-session rules, $(echo $sessions | wc -w) sessions, best of 3 rounds in turn (wall s / processor s, cores busy on average):"
echo "  -j 1:                 ${j1} / ${j1_cpu}, $(ratio "$j1_cpu" "$j1") cores"
echo "  -j 1 held to one core: ${one} / ${one_cpu}, $(ratio "$one_cpu" "$one") cores"
echo "  -j 2:                 ${j2} / ${j2_cpu}, $(ratio "$j2_cpu" "$j2") cores"
echo "  of each, Snakemake's own start-up (a dry run): ${dry} s"
echo "speed-up with -j 2: $(ratio "$j1" "$j2") over -j 1, $(ratio "$one" "$j2") over one core (target: close to 2 on two cores)"
echo "corpus rules after them (lists, corpus MLF, pooled evaluation and sweep, report): ${corpus_rules} s"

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
local_total=$(awk -v a="$j2" -v b="$corpus_rules" 'BEGIN { printf "%.1f", a + b }')
slurm=$(seconds slurm_run)
jobs=$(grep -c 'with external jobid' slurm.log)
echo "Slurm (one node, 2 CPUs): ${slurm} s for ${jobs} jobs against ${local_total} s locally with -j 2:" \
  "$(awk -v s="$slurm" -v l="$local_total" -v j="$jobs" 'BEGIN { printf "%.2f", (s - l) / j }') s of scheduling overhead per job"
