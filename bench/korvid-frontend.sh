#!/bin/bash
# korvid's cepstral front end on ten minutes of 16 kHz audio: speed in times
# real time on one core (reading the file included), counted in CPU time.
set -euo pipefail
dir="$WORK/korvid-frontend"
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
# Ten minutes of 16-bit mono: pink noise under a slow tone sweep, so that
# every filter has energy and the log floor is rarely taken.
sox -n -r 16000 -b 16 -c 1 speech.wav synth 600 pinknoise synth 600 sine mix 200-4000 vol 0.5
"$BIN/korvid_frontend_speed" --runs 3 speech.wav > speed.txt
seconds=$(awk '/^seconds/ {print $2}' speed.txt)
frames=$(awk '/^frames/ {print $2}' speed.txt)
wall=$(awk '/^wall_seconds/ {print $2}' speed.txt)
factor=$(awk '/^real_time_factor/ {print $2}' speed.txt)
echo "korvid front end: 600 s of 16 kHz audio, $frames frames in $seconds s of CPU time on one core ($wall s wall)"
awk -v f="$factor" 'BEGIN { printf "front end speed: %.0fx real time (target >= 1000)\n", f; exit !(f >= 1000) }' ||
  { echo "korvid front end: BELOW its target"; exit 1; }
