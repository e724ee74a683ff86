#!/bin/bash
# lumeo in a real window "Test", driven by xdotool; run under with-xvfb.
# The operator keeps the proposal, clicks the right hand in every frame (once
# with a quick double click) and closes the video; the journal of the session
# must replay headless to the same feature file. Then the session is resumed
# from the first half of that journal and the operator finishes live: the
# new default journal holds the whole session.
# Usage: lumeo_window_test.sh BIN_DIR
set -uo pipefail
bin=$(cd "$1" && pwd)
tmp=$(mktemp -d)
lumeo_pid=""
trap '[ -n "$lumeo_pid" ] && kill "$lumeo_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$bin/make_lumeo_fixture" "$tmp" || exit 1
cd "$tmp" || exit 1
echo "take1.avi" > videos/list.txt

# Starts lumeo in the background with the given arguments and finds its window.
start_lumeo() {
    "$bin/lumeo" "$@" >out.txt 2>err.txt &
    lumeo_pid=$!
    window=$(timeout 30 xdotool search --sync --name '^Test( |$)' | head -1)
    [ -n "$window" ] || { echo "no window 'Test' appeared" >&2; cat err.txt >&2; exit 1; }
    sleep 0.5
}

# Each key is sent once the previous one has ended its wait (it is in the
# journal), so every click lands in the wait it is meant for.
wait_keys() {
    for _ in $(seq 200); do
        [ "$(grep -c '^key' "$journal" 2>/dev/null)" -ge "$1" ] && return 0
        sleep 0.05
    done
    echo "key $1 was not taken" >&2
    cat out.txt err.txt >&2
    exit 1
}
press_key() {
    xdotool key --window "$window" space
    keys_done=$((keys_done + 1))
    wait_keys "$keys_done"
}
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# Frames from $1 on: click the right hand (a double click in frame 3), then
# close the video.
operate_frames() {
    for k in $(seq "$1" 10); do
        y=$((60 + 2 * k))
        if [ "$k" -eq 3 ]; then
            # Two quick presses: Qt reports the second one as a double click.
            xdotool mousemove --window "$window" 118 "$y" click 1 mousemove --window "$window" 120 "$y" click 1
        else
            click 120 "$y"
        fi
        press_key
    done
    press_key                      # end of the video
    wait "$lumeo_pid"
    status=$?
    lumeo_pid=""
}

journal=journal.txt
keys_done=0
start_lumeo --record "$journal"
press_key                          # skin mask
press_key                          # keep the proposal
operate_frames 0
[ "$status" -eq 0 ] || fail "exit status $status: $(cat err.txt)"
[ "$(wc -l < videos/take1.txt)" -eq 11 ] || fail "expected 11 feature lines"
[ "$(grep -c '^Give right hand position$' out.txt)" -eq 11 ] || fail "one prompt per frame"
[ "$(head -1 out.txt)" == "videos/take1.txt" ] || fail "feature path first"

expected=$({ echo "# mode plain"; echo "# video take1.avi"; echo "key 32"; echo "key 32"
    for k in $(seq 0 10); do
        y=$((60 + 2 * k))
        [ "$k" -eq 3 ] && echo "click 118 $y"
        echo "click 120 $y"; echo "key 32"
    done
    echo "key 32"; })
[ "$(cat journal.txt)" == "$expected" ] || fail "journal differs:
$(diff <(echo "$expected") journal.txt)"

cp videos/take1.txt window.txt
env -u DISPLAY "$bin/lumeo" --replay journal.txt >replay_out.txt 2>replay_err.txt || fail "replay failed"
cmp -s window.txt videos/take1.txt || fail "replayed journal gives other features"
cmp -s out.txt replay_out.txt || fail "replayed console differs"

# The first five frames come from the file, the rest from the operator.
grep -v '^#' journal.txt | head -13 > partial.txt
start_lumeo --replay partial.txt
for _ in $(seq 100); do
    journal=$(sed -n 's/^lumeo: journal of this session: \(.*\.events\) .*/\1/p' err.txt)
    [ -n "$journal" ] && break
    sleep 0.05
done
[ -f "$journal" ] || { echo "no default journal named on stderr: $(cat err.txt)" >&2; exit 1; }
keys_done=7
wait_keys "$keys_done"
operate_frames 5
[ "$status" -eq 0 ] || fail "continued: exit status $status: $(cat err.txt)"
cmp -s journal.txt "$journal" || fail "continued: journal differs from the whole session:
$(diff journal.txt "$journal")"
cmp -s window.txt videos/take1.txt || fail "continued: features differ from the whole session"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)" >&2; exit 1; fi
echo "lumeo window checks passed"
