#!/bin/bash
# lumeo on real footage: for each video of the shared hand videos, a skin
# model made as a user makes one (--make-skin-model with a samples file of
# small squares on the palm in the first frames where the hand is seen),
# then the assisted mode with --blobs and the simulated annotator at R = 20,
# 30 and 40 px and without corrections. Per hand: median error, % of frames
# within 20 px, lost-track episodes and corrections per minute, and the
# smallest rate at which 90% of frames are within 20 px. Then the replay of
# the unassisted run's journal against decoding the video alone, both held
# to one core (best of three each).
set -euo pipefail
DATA=${LUMEO_REAL_DATA:-$ROOT/../shared/data/hand-videos}
[ -d "$DATA" ] || DATA=/work/shared/data/hand-videos
if [ ! -d "$DATA" ]; then echo "lumeo-real: no hand videos at $DATA; skipped"; exit 0; fi
work="$WORK/lumeo-real"
rm -rf "$work"
mkdir -p "$work"
one_core() { if command -v taskset >/dev/null; then taskset -c 0 "$@"; else "$@"; fi; }
TIMEFORMAT='%R'
best_time() {  # best wall seconds of three runs of the command
    local best="" t
    for _ in 1 2 3; do
        t=$({ time "$@" >/dev/null 2>&1; } 2>&1 | tail -1)
        best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
    done
    echo "$best"
}

for video in "$DATA"/*.mp4; do
    name=$(basename "$video" .mp4)
    reference="$DATA/$name.hands.csv"
    [ -f "$reference" ] || continue
    dir="$work/$name"
    mkdir -p "$dir/videos"
    ln -s "$video" "$dir/videos/$name.mp4"
    echo "$name.mp4" > "$dir/videos/list.txt"
    read -r width height fps frames < <("$BIN/lumeo_real_probe" "$video")
    "$BIN/lumeo_real_samples" "$reference" "$name.mp4" "$width" "$height" > "$dir/videos/samples.txt"
    (cd "$dir" && "$BIN/lumeo" --make-skin-model skin.bin --samples videos/samples.txt >/dev/null)
    seconds=$(awk -v n="$frames" -v f="$fps" 'BEGIN { printf "%.1f", n / f }')
    echo "lumeo-real $name (${width}x$height, $fps fps, $frames frames, $seconds s):"
    declare -A best_rate=()
    for r in 20 30 40 none; do
        beyond=$r; [ "$r" = none ] && beyond=1000000
        (cd "$dir" && env -u DISPLAY "$BIN/lumeo" --assist --blobs --pace 1 --csv --skin-model skin.bin \
            --reference-tracks "$reference" --correct-beyond "$beyond" --record "R$r.events" >/dev/null 2>"R$r.err") ||
            { cat "$dir/R$r.err" >&2; exit 1; }
        cp "$dir/videos/$name.csv" "$dir/R$r.csv"
        while read -r line; do
            eval "$line"
            printf '  %-5s R=%-4s median %6.1f px, within 20 px %5.1f%%, lost episodes %d, corrections %4d (%6.1f/min)\n' \
                "$hand" "$r" "$median" "$within20" "$lost" "$corrections" "$per_minute"
            if awk -v w="$within20" 'BEGIN { exit !(w >= 90) }'; then
                old=${best_rate[$hand]:-}
                if [ -z "$old" ] || awk -v a="$old" -v b="$per_minute" 'BEGIN { exit !(b < a) }'; then best_rate[$hand]=$per_minute; fi
            fi
        done < <("$BIN/lumeo_real_figures" "$reference" "$dir/R$r.csv" "$dir/R$r.events" "$fps")
    done
    for hand in left right; do
        grep -q ",$hand," "$reference" || continue
        printf '  %-5s corrections per minute for 90%% within 20 px: %s\n' "$hand" "${best_rate[$hand]:-not reached}"
    done
    unset best_rate
    decode=$(best_time one_core "$BIN/lumeo_decode_only" "$video")
    replay=$(cd "$dir" && best_time one_core env -u DISPLAY "$BIN/lumeo" --assist --blobs --skin-model skin.bin --no-record --replay Rnone.events)
    awk -v r="$replay" -v d="$decode" 'BEGIN { printf "  replay on one core %.2f s, decoding alone %.2f s: ratio %.2f (target <= 1.5)\n", r, d, r / d }'
done
