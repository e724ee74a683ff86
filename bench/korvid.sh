#!/bin/bash
# korvid against the literal spotter on ten minutes of generated speech:
# identical results, speed-up and peak memory; then korvid's time per
# template-window with the score file, a sweep and a bigger vocabulary.
set -euo pipefail
dir="$WORK/korvid"
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
"$BIN/korvid_bench_data" .
speech_bytes=$(stat -c %s speech.mfc)
input_bytes=$(cat ./*.mfc | wc -c)

# Side by side, taking turns so that both see the same load: three rounds of
# one literal run and five korvid runs (a korvid run is short enough for a
# moment's load elsewhere to double it); the best of each, in wall time and
# in processor time apart.
runs=3
korvid_runs=5
for i in $(seq $runs); do
  "$BIN/korvid_measure" "$BIN/korvid_literal" speech.mfc result.literal > "literal.$i.txt"
  for j in $(seq $korvid_runs); do
    "$BIN/korvid_measure" "$BIN/korvid" speech.mfc result.korvid > "korvid.$i.$j.txt"
    if ! cmp -s result.literal result.korvid; then
      echo "korvid: results DIFFER from the literal spotter (see $dir)"
      exit 1
    fi
  done
done
best() { cat "$1".*.txt | awk -v key="$2" '$1 == key && (b == "" || $2 < b) { b = $2 } END { print b }'; }
lit_s=$(best literal seconds)
fast_s=$(best korvid seconds)
lit_cpu=$(best literal cpu_seconds)
fast_cpu=$(best korvid cpu_seconds)
rss_kb=$(best korvid max_rss_kb)
echo "korvid: 60000 speech frames, templates 40 to 80 frames, $(wc -l < result.korvid) detections, results identical"
echo "best of $runs literal and $((runs * korvid_runs)) korvid runs side by side ($(nproc) cores):" \
     "literal ${lit_s} s wall, ${lit_cpu} s processor; korvid ${fast_s} s wall, ${fast_cpu} s processor"
awk -v a="$lit_s" -v b="$fast_s" -v c="$lit_cpu" -v d="$fast_cpu" 'BEGIN {
  printf "speed-up in wall time:      %.1fx (target >= 250)\n", a / b
  printf "speed-up in processor time: %.1fx (target >= 150)\n", c / d
}'
awk -v r="$rss_kb" -v s="$speech_bytes" -v i="$input_bytes" \
  'BEGIN { printf "peak memory: %.1f MB for %.1f MB of input (%.1f MB speech): %.1fx the input\n", r / 1024, i / 1048576, s / 1048576, r * 1024 / i }'

# Processor time per template-window (one DTW match), best of three runs:
# the specified vocabulary alone, with the score file and a sweep, and a
# vocabulary of 20 words and 40 templates with both.
cpu_best() {
  for _ in 1 2 3; do
    "$BIN/korvid_measure" -- "$BIN/korvid" "$@" | awk '/^cpu_seconds/ {print $2}'
  done | sort -g | head -1
}
plain_cpu=$(cpu_best --quiet speech.mfc result.plain)
outputs_cpu=$(cpu_best --quiet --scores scores6.tsv --reference reference.mlf --sweep sweep6.tsv speech.mfc \
              result.outputs)
# Most of the 20 words are not in the reference, as korvid warns for each.
vocab20_cpu=$(cpu_best --quiet --vocabulary vocab20/words.txt --scores scores20.tsv --reference reference.mlf \
              --sweep sweep20.tsv speech.mfc result.vocab20 2> >(grep -v 'never occurs in the reference' >&2))
if ! cmp -s result.plain result.korvid || ! cmp -s result.outputs result.korvid; then
  echo "korvid: results with --scores and --sweep DIFFER from the plain run (see $dir)"
  exit 1
fi
windows=$(($(wc -l < scores6.tsv) - 1))
# The plain run may stop a window's matches early; the score file and the
# sweep need every sum, so the bigger vocabulary is held against the
# specified one with the same outputs.
awk -v p="$plain_cpu" -v o="$outputs_cpu" -v v="$vocab20_cpu" -v w="$windows" 'BEGIN {
  a = p / (w * 6) * 1e6; b = o / (w * 6) * 1e6; c = v / (w * 40) * 1e6
  printf "per template-window (processor time, best of 3, %d windows):\n", w
  printf "  specified vocabulary (6 templates, early stop):   %.2f us\n", a
  printf "  the same with --scores and --sweep (every sum):   %.2f us (%.2fx)\n", b, b / a
  printf "  20 words, 40 templates, --scores and --sweep:     %.2f us (%.2fx the same outputs, target <= 1.2)\n", c, c / b
}'
