#!/bin/bash
# feltra on the sample recognition output, head nods and trajectories,
# without the preview window: the default Motion JPEG video and
# an H.264 one to share. Environment: BIN (programs), OUT (demo output folder).
set -euo pipefail
dir="$OUT/renderer"
cd "$dir"

echo "== feltra: render the result animation (8248 frames, 25 fps)"
"$BIN/feltra" --no-preview >console.txt
"$BIN/feltra" --no-preview --output deneme2.mp4 >/dev/null
echo "console output:    $dir/console.txt ($(grep -c . console.txt) lines)"
echo "start frames:      $dir/start_frames.txt"
echo "video:             $dir/deneme2.avi (Motion JPEG, $(stat -c %s deneme2.avi) bytes)"
echo "video to share:    $dir/deneme2.mp4 (H.264, $(stat -c %s deneme2.mp4) bytes)"
