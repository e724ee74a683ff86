#!/bin/bash
# lumeo: tracks the sample video headless from the recorded operator events.
set -euo pipefail
cd "$OUT/tracker"
rm -f videos/take1.txt
env -u DISPLAY "$BIN/lumeo" --replay events.txt > lumeo-console.txt
echo "lumeo: tracked $(wc -l < videos/take1.txt) frames of videos/take1.avi"
echo "lumeo: feature file $OUT/tracker/videos/take1.txt (left x y vx vy, right x y vx vy per frame)"
echo "lumeo: console output $OUT/tracker/lumeo-console.txt"
tail -n 1 videos/take1.txt | sed 's/^/lumeo: last line: /'
