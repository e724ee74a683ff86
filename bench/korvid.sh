#!/bin/bash
# korvid against the literal spotter on ten minutes of generated speech:
# identical results, speed-up and peak memory.
set -euo pipefail
dir="$WORK/korvid"
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
"$BIN/korvid_bench_data" .
speech_bytes=$(stat -c %s speech.mfc)
input_bytes=$(cat ./*.mfc | wc -c)

"$BIN/korvid_measure" "$BIN/korvid_literal" speech.mfc result.literal > literal.txt
"$BIN/korvid_measure" "$BIN/korvid" speech.mfc result.korvid > korvid.txt

if ! cmp -s result.literal result.korvid; then
  echo "korvid: results DIFFER from the literal spotter (see $dir)"
  exit 1
fi
lit_s=$(awk '/^seconds/ {print $2}' literal.txt)
fast_s=$(awk '/^seconds/ {print $2}' korvid.txt)
rss_kb=$(awk '/^max_rss_kb/ {print $2}' korvid.txt)
echo "korvid: 60000 speech frames, templates 40 to 80 frames, $(wc -l < result.korvid) detections, results identical"
echo "literal: ${lit_s} s   korvid: ${fast_s} s ($(nproc) cores)"
awk -v a="$lit_s" -v b="$fast_s" 'BEGIN { printf "speed-up: %.1fx (target >= 40)\n", a / b }'
awk -v r="$rss_kb" -v s="$speech_bytes" -v i="$input_bytes" \
  'BEGIN { printf "peak memory: %.1f MB for %.1f MB of input (%.1f MB speech): %.1fx the input\n", r / 1024, i / 1048576, s / 1048576, r * 1024 / i }'
