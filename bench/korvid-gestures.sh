#!/bin/bash
# korvid on real hand trajectories (LIBRAS Movement, CC BY 4.0, in
# ../shared/data/gesture-trajectories, read in place): sessions made by
# bench/libras-streams (seed 1), templates cut from one half of each class's
# movements, tests from the other, both ways round.
# - classification of the test half's 180 movements (--classify), mean
#   accuracy of the two directions, beside a plain one-nearest-neighbour DTW
#   on the raw coordinates that libras_baseline computes on its own;
# - spotting in the test half's streams, thresholds swept with --compete on
#   the tuning stream (60 movements) and applied to the other (120): mean F1
#   over the words, mean of the two directions;
# - the real-time factor of spotting a stream on one thread.
#
# Outside `make bench`: BIN=build/bin WORK=/tmp ROOT=. bash bench/korvid-gestures.sh
set -euo pipefail
data="${LIBRAS:-$ROOT/../shared/data/gesture-trajectories/movement_libras.data}"
if [ ! -f "$data" ]; then
  echo "korvid gestures: $data is missing; skipped"
  exit 0
fi
dir="$WORK/korvid-gestures"
rm -rf "$dir"
mkdir -p "$dir"
"$ROOT/bench/libras-streams" "$data" "$dir"

# 25 frames a second; each frame's velocity turned into its direction, damped
# where the hand hardly moves (chosen on this data: see the README). Spotting
# damps less and sums each word's 3 nearest templates of a window.
frames=(--frame-period 400000 --directions 0.5)
spot_frames=(--frame-period 400000 --directions 0.3)
spot=(--spot-best-of 3)
mean_f1() { awk -F'\t' 'NR > 1 && $1 != "TOTAL" { s += $9; n++ } END { printf "%.3f", s / n }' "$1"; }

declare -A accuracy f1
for split in first-last last-first; do
  cd "$dir/$split"
  "$BIN/korvid" --cut-templates templates "${frames[@]}" --segments templates.lab templates.csv
  accuracy[$split]=$("$BIN/korvid" --vocabulary templates/vocabulary.txt "${frames[@]}" --classify test.lab \
    --mlf test.mlf test.csv test.result | awk '/^classification:/ { print $NF }')
  "$BIN/korvid" --cut-templates spot-templates "${spot_frames[@]}" --segments templates.lab templates.csv
  "$BIN/korvid" --vocabulary spot-templates/vocabulary.txt "${spot_frames[@]}" "${spot[@]}" --quiet --compete \
    tune.csv tune.result --reference tune.lab --sweep tune.sweep.tsv > tune.txt
  sed -n '/^best thresholds/,$p' tune.txt | tail -n +2 > tuned.txt
  "$BIN/korvid" --vocabulary tuned.txt "${spot_frames[@]}" "${spot[@]}" --quiet --compete stream.csv stream.result \
    --reference stream.lab --evaluation stream.tsv > stream.txt 2> stream.log
  f1[$split]=$(mean_f1 stream.tsv)
  echo "korvid gestures: templates $split: classification accuracy ${accuracy[$split]}, spotting mean F1 ${f1[$split]}"
done
mean() { awk '{ printf "%.3f", ($1 + $2) / 2 }' <<< "$1 $2"; }
baseline=$("$BIN/libras_baseline" "$data" | awk '{ print $3 }')
echo "korvid gestures: classification, mean of both halves: $(mean "${accuracy[first-last]}" "${accuracy[last-first]}")" \
     "(target 0.88); plain 1-NN DTW on raw coordinates: $baseline"
echo "korvid gestures: spotting with --compete, mean F1 of both halves:" \
     "$(mean "${f1[first-last]}" "${f1[last-first]}") (target 0.80)"

# Real-time factor: processor time of spotting one stream on one thread,
# best of three, over the stream's length.
cd "$dir/first-last"
seconds=$(awk 'NR > 1 { n++ } END { printf "%.3f", n * 0.04 }' stream.csv)
cpu=$(for _ in 1 2 3; do
  "$BIN/korvid_measure" -- "$BIN/korvid" --vocabulary tuned.txt "${spot_frames[@]}" "${spot[@]}" --compete --threads 1 --quiet \
    stream.csv rtf.result 2> rtf.log | awk '/^cpu_seconds/ {print $2}'
done | sort -g | head -1)
echo "korvid gestures: real-time factor $(awk -v c="$cpu" -v s="$seconds" 'BEGIN { printf "%.4f", c / s }')" \
     "(${cpu} s of processor time for ${seconds} s of movements, one thread)"
