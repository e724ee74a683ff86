#!/bin/bash
# lumeo: headless replay of a 2,000-frame 640x480 video, plain and assisted
# (--assist, every frame's timed wait replayed), against only decoding it
# with OpenCV. The three run in turn for five rounds, so that load from other
# programs falls on all alike; the fastest run of each counts. Wall time is
# what is compared; processor time (user + system) is printed beside it.
# lumeo runs as a user runs it, journalling the session to a new file each
# time, and every run must write the same feature file as the first. Two
# videos: lossless FFV1, and MJPG, which is cheaper to decode and so shows
# more of the tracking's own cost.
set -euo pipefail

TIMEFORMAT='%R %U %S'
timed() {  # prints "wall processor" in seconds
    local t
    t=$({ time "$@" >/dev/null 2>"$work/stderr.txt"; } 2>&1 | tail -1) || { cat "$work/stderr.txt" >&2; return 1; }
    awk -v t="$t" 'BEGIN { split(t, f, " "); printf "%s %.2f\n", f[1], f[2] + f[3] }'
}
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
same_features() {  # $1: the copy of the first run's features
    local lines
    lines=$(wc -l < videos/bench.txt)
    [ "$lines" -eq 1999 ] || { echo "lumeo: expected 1999 feature lines, got $lines" >&2; exit 1; }
    if [ -f "$1" ]; then cmp videos/bench.txt "$1" >&2 || exit 1; else cp videos/bench.txt "$1"; fi
}

bench_video() {  # $1: the video's codec
    local codec=$1
    work="$WORK/lumeo-$codec"
    rm -rf "$work"
    "$BIN/lumeo_bench_data" "$work" 2000 "$codec"
    cd "$work"

    local rounds=5
    local d_wall="" d_cpu="" p_wall="" p_cpu="" a_wall="" a_cpu="" w c
    for _ in $(seq $rounds); do
        read -r w c < <(timed "$BIN/lumeo_decode_only" videos/bench.avi)
        d_wall=$(least "$d_wall" "$w"); d_cpu=$(least "$d_cpu" "$c")
        read -r w c < <(timed env -u DISPLAY "$BIN/lumeo" --replay events.txt)
        p_wall=$(least "$p_wall" "$w"); p_cpu=$(least "$p_cpu" "$c")
        same_features plain.txt
        read -r w c < <(timed env -u DISPLAY "$BIN/lumeo" --assist --replay assist.events)
        a_wall=$(least "$a_wall" "$w"); a_cpu=$(least "$a_cpu" "$c")
        same_features assisted.txt
    done
    local journals
    journals=$(ls videos/lumeo-*.events | wc -l)
    [ "$journals" -eq $((2 * rounds)) ] || { echo "lumeo: expected one journal per run, found $journals" >&2; exit 1; }

    printf 'lumeo (2000 frames, 640x480 %s, best of %d rounds in turn; wall s / processor s): decode only %s / %s, headless replay with journal %s / %s, assisted replay %s / %s\n' \
        "$codec" "$rounds" "$d_wall" "$d_cpu" "$p_wall" "$p_cpu" "$a_wall" "$a_cpu"
    awk -v t="$p_wall" -v d="$d_wall" -v c="$codec" 'BEGIN { printf "lumeo --replay/decode-only wall time ratio, %s: %.2f (target <= 1.2)\n", c, t / d }'
    awk -v t="$a_wall" -v d="$d_wall" -v c="$codec" 'BEGIN { printf "lumeo --assist --replay/decode-only wall time ratio, %s: %.2f (target <= 1.2)\n", c, t / d }'
}

bench_video FFV1
bench_video MJPG
