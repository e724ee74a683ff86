#!/bin/bash
# korvid on the sample speech: its detections next to the planted times.
set -euo pipefail
dir="$OUT/spotter"
cd "$dir"
"$BIN/korvid" speech.mfc result
echo "korvid: detections in $dir/result (time in 100 ns units, command):"
sed 's/^/  /' result
echo "korvid: planted in the speech ($dir/planted.txt):"
sed 's/^/  /' planted.txt
if cmp -s result planted.txt; then
  echo "korvid: every planted command found at its planted time"
else
  echo "korvid: detections DIFFER from the planted times"
  exit 1
fi
