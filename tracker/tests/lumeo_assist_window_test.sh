#!/bin/bash
# lumeo --assist in a real window "Test" at --zoom 2, driven by xdotool; run
# under with-xvfb. The frames play by themselves (--pace); the operator
# clicks the right hand once (the frame then waits), takes that frame back
# with Backspace and lets the rest play. The journal holds image pixels and
# every timed wait, and replays headless to the same feature file.
# Usage: lumeo_assist_window_test.sh BIN_DIR
set -uo pipefail
bin=$(cd "$1" && pwd)
tmp=$(mktemp -d)
lumeo_pid=""
trap '[ -n "$lumeo_pid" ] && kill "$lumeo_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
die() { echo "$*" >&2; cat "$tmp/out.txt" "$tmp/err.txt" >&2; exit 1; }

"$bin/make_lumeo_fixture" "$tmp" || exit 1
cd "$tmp" || exit 1
echo "take1.avi" > videos/list.txt
journal=journal.txt

# Waits until the journal holds at least $2 lines matching $1.
wait_lines() {
    for _ in $(seq 300); do
        [ "$(grep -c "$1" "$journal" 2>/dev/null)" -ge "$2" ] && return 0
        sleep 0.05
    done
    die "the journal never held $2 lines '$1'"
}

"$bin/lumeo" --assist --pace 400 --zoom 2 --record "$journal" >out.txt 2>err.txt &
lumeo_pid=$!
window=$(timeout 30 xdotool search --sync --name '^Test( |$)' | head -1)
[ -n "$window" ] || die "no window 'Test' appeared"
sleep 0.5
xdotool key --window "$window" space          # skin mask
wait_lines '^key 32$' 1
xdotool key --window "$window" space          # keep the proposal
wait_lines '^key 32$' 2
wait_lines '^key -1$' 2                       # two frames played by themselves
title=$(xdotool getwindowname "$window")
case "$title" in
    "Test - take1.avi - frame "*" of 12 - assist - "*) ;;
    *) fail "window title '$title'" ;;
esac

# The right hand at image (120, 64) is window (241, 129) at zoom 2.
xdotool mousemove --window "$window" 241 129 click 1
wait_lines '^click ' 1
timed=$(grep -c '^key -1$' "$journal")
sleep 1.2
# The click's own wait may still end by time; after it the frame waits for a key.
[ "$(grep -c '^key -1$' "$journal")" -le $((timed + 1)) ] || fail "frames went on after a click"
grep -q '^click 120 64$' "$journal" || fail "click not in image pixels: $(grep '^click' "$journal")"
xdotool key --window "$window" BackSpace
wait_lines '^key 8$' 1

# The rest plays by itself; the feature file is written when tracking ends.
for _ in $(seq 400); do [ -f videos/take1.txt ] && break; sleep 0.05; done
[ -f videos/take1.txt ] || die "tracking never ended"
xdotool key --window "$window" space          # end of the video
wait "$lumeo_pid"
status=$?
lumeo_pid=""
[ "$status" -eq 0 ] || fail "exit status $status: $(cat err.txt)"
[ "$(wc -l < videos/take1.txt)" -eq 11 ] || fail "expected 11 feature lines"
[ "$(grep -c '^key -1$' "$journal")" -ge 10 ] || fail "frames did not play by themselves"

cp videos/take1.txt window.txt
env -u DISPLAY "$bin/lumeo" --assist --replay "$journal" --no-record >/dev/null 2>replay_err.txt || fail "replay failed: $(cat replay_err.txt)"
cmp -s window.txt videos/take1.txt || fail "replayed journal gives other features"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)" >&2; cat "$journal" >&2; exit 1; fi
echo "lumeo assisted window checks passed"
