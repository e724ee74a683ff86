#!/bin/bash
# feltra on the tracker's recorded session: the feature file of the assisted
# session (40-lumeo.sh), the gesture labels and the head tier made for the
# video, rendered beside the video as an .mp4 with captions.
# Environment: BIN (programs), OUT (demo output folder).
set -euo pipefail
cd "$OUT/tracker"
"$BIN/feltra" --labels take1.lab --features videos/take1.txt --head take1-head.TextGrid \
  --beside videos/take1.avi --captions --frames auto --output take1-session.mp4 --no-preview \
  >feltra-session-console.txt 2>feltra-session-messages.txt
grep -E 'replayed|wrote' feltra-session-messages.txt
echo "feltra: the tracked session beside its video: $OUT/tracker/take1-session.mp4"
