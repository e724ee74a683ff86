#!/bin/bash
# lumeo: tracks the sample video headless from recorded operator events, once
# in the plain mode and once as an assisted session (frames playing by
# themselves, one wrong correction taken back with Backspace, one correction
# of the left hand), and plots the assisted session's trajectories.
set -euo pipefail
cd "$OUT/tracker"
rm -f videos/take1.txt videos/take1.csv
env -u DISPLAY "$BIN/lumeo" --replay events.txt --no-record > lumeo-console.txt
echo "lumeo: plain mode: tracked $(wc -l < videos/take1.txt) frames of videos/take1.avi"
cp videos/take1.txt plain-take1.txt
env -u DISPLAY "$BIN/lumeo" --assist --csv --replay assist.events --no-record > lumeo-assist-console.txt
echo "lumeo: assisted session from assist.events ($(grep -c '^key -1$' assist.events) frames accepted as measured, $(grep -c '^key 8$' assist.events) undo): $(wc -l < videos/take1.txt) frames"
echo "lumeo: feature files $OUT/tracker/plain-take1.txt (plain) and $OUT/tracker/videos/take1.txt (assisted)"
echo "lumeo: CSV with times and video pixels $OUT/tracker/videos/take1.csv"
"$ROOT/scripts/plot-trajectories" videos/take1.csv -o "$OUT/tracker/take1-trajectories.png" | sed 's/^/lumeo: /'
"$BIN/lumeo" --make-skin-model own-statistics.bin --samples skin-samples.txt | sed 's/^/lumeo: skin model of the sample hands: /'
