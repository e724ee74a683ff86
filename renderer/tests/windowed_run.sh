#!/bin/bash
# feltra with a display: the rest pose appears in the window "Test" and
# nothing is rendered until a key is pressed there. Usage: windowed_run.sh FELTRA
set -euo pipefail
feltra=$1
dir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
cd "$dir"
: >head_mov_time.dat
printf '#!MLF!#\n"*/full.lab"\n.' >recout_short

"$feltra" >out.txt 2>err.txt &
pid=$!
window=$(timeout 60 xdotool search --sync --name '^Test$' | head -1)
[ -n "$window" ] || { echo "no window Test appeared" >&2; cat err.txt >&2; exit 1; }
sleep 1
if grep -q '///////' out.txt || [ -e deneme2.avi ]; then
  echo "rendering began before a key was pressed" >&2; exit 1
fi
xdotool key --window "$window" space
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "feltra exited with $status" >&2; cat err.txt >&2; exit 1; }
[ "$(cat out.txt)" = "///////" ] || { echo "unexpected output:" >&2; cat out.txt >&2; exit 1; }
[ -s deneme2.avi ] || { echo "no video written" >&2; exit 1; }
echo "windowed run: ok"
