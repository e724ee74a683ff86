#!/bin/bash
# lumeo: headless replay of a 2,000-frame 640x480 video, plain and assisted
# (--assist, every frame's timed wait replayed), against only decoding it
# with OpenCV. Each is timed three times; the fastest run counts. lumeo runs
# as a user runs it, journalling the session to a new file each time.
set -euo pipefail
work="$WORK/lumeo"
rm -rf "$work"
"$BIN/lumeo_bench_data" "$work" 2000
cd "$work"

best() {  # best wall time in seconds of three runs of the command
    local best="" start end t
    for _ in 1 2 3; do
        start=$(date +%s.%N)
        "$@" >/dev/null 2>"$work/stderr.txt" || { cat "$work/stderr.txt" >&2; return 1; }
        end=$(date +%s.%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
        if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
    done
    echo "$best"
}

decode=$(best "$BIN/lumeo_decode_only" videos/bench.avi)
track=$(best env -u DISPLAY "$BIN/lumeo" --replay events.txt)
lines=$(wc -l < videos/bench.txt)
[ "$lines" -eq 1999 ] || { echo "lumeo: expected 1999 feature lines, got $lines" >&2; exit 1; }
[ "$(ls videos/lumeo-*.events | wc -l)" -eq 3 ] || { echo "lumeo: expected one journal per run" >&2; exit 1; }
assist=$(best env -u DISPLAY "$BIN/lumeo" --assist --replay assist.events)
lines=$(wc -l < videos/bench.txt)
[ "$lines" -eq 1999 ] || { echo "lumeo --assist: expected 1999 feature lines, got $lines" >&2; exit 1; }
printf 'lumeo: decode only %.2f s, headless replay with journal %.2f s, assisted replay %.2f s (2000 frames, 640x480)\n' \
    "$decode" "$track" "$assist"
awk -v t="$track" -v d="$decode" 'BEGIN { printf "lumeo/decode-only time ratio: %.2f (target <= 1.2)\n", t / d }'
awk -v t="$assist" -v d="$decode" 'BEGIN { printf "lumeo --assist/decode-only time ratio: %.2f (target <= 1.2)\n", t / d }'
