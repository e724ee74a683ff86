#!/bin/bash
# feltra on the sample recognition output, head nods and trajectories,
# without the preview window. Environment: BIN (programs), OUT (demo output folder).
set -euo pipefail
dir="$OUT/renderer"
cd "$dir"

echo "== feltra: render the result animation (8248 frames, 25 fps)"
"$BIN/feltra" --no-preview >console.txt
echo "console output:    $dir/console.txt ($(grep -c . console.txt) lines)"
echo "start frames:      $dir/start_frames.txt"
echo "video:             $dir/deneme2.avi"
