#!/bin/bash
# End-to-end runs of lumeo without a display, events replayed from files.
# Usage: lumeo_replay_test.sh BIN_DIR
set -uo pipefail
bin=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset DISPLAY
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_eq() { [ "$1" == "$2" ] || fail "$3: expected '$2', got '$1'"; }

# A fresh working folder with the generated videos and the skin model.
setup() {
    dir="$tmp/$1"
    "$bin/make_lumeo_fixture" "$dir" || { echo "fixture failed" >&2; exit 1; }
    cd "$dir" || exit 1
}

# Events for take1.avi: keep the proposal, click the right hand where it is
# in each of the 11 tracked frames (half-size (120, 60 + 2k)), close the video.
take1_events() {
    echo "# take1: keep the proposal"
    echo "key 32"
    echo "key 32"
    for k in $(seq 0 10); do echo "click 120 $((60 + 2 * k))"; echo "key 32"; done
    echo "key 32"
}

# Column $2 of line $3 (1-based) of feature file $1.
column() { awk -v c="$2" -v l="$3" 'NR == l { print $c }' "$1"; }
near() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { exit !(a - b <= d && b - a <= d) }'; }

# --- proposal kept, every frame tracked, console lines as the operator sees them
setup keep
echo "take1.avi" > videos/list.txt
take1_events > events.txt
"$bin/lumeo" --replay events.txt >out.txt 2>err.txt
expect_eq "$?" 0 "keep: exit status"
expect_eq "$(wc -l < videos/take1.txt)" 11 "keep: a 12-frame video gives 11 lines"
expect_eq "$(head -1 out.txt)" "videos/take1.txt" "keep: feature path printed first"
expect_eq "$(grep -c '^Give right hand position$' out.txt)" 11 "keep: one prompt per frame"
expect_eq "$(grep -cE '^[0-9]+$' out.txt)" 11 "keep: one count per frame"
expect_eq "$(sed -n 2p out.txt | grep -cE '^[0-9]+$')" 1 "keep: the count comes before the prompt"
grep -q 'Click on' out.txt && fail "keep: space must keep the proposal without messages"
expect_eq "$(head -1 videos/take1.txt)" \
    "40.000000 70.000000 0.000000 0.000000 120.000000 60.000000 0.000000 0.000000" \
    "keep: first line holds the located hands at rest"
grep -qvE '^-?[0-9]+\.[0-9]{6}( -?[0-9]+\.[0-9]{6}){7}$' videos/take1.txt && fail "keep: line format"
# Left hand moves 2 px a frame to the right, right hand 2 px a frame down.
near "$(column videos/take1.txt 1 11)" 60 4 || fail "keep: left x follows the hand"
near "$(column videos/take1.txt 2 11)" 70 1 || fail "keep: left y stays"
near "$(column videos/take1.txt 6 11)" 80 3 || fail "keep: right y follows the clicks"
awk 'NR == 11 && !($3 > 0 && $8 > 0) { exit 1 }' videos/take1.txt || fail "keep: velocities point the way the hands move"
# The session is journalled by default, to a new file in the videos folder
# whose name is the only line on stderr.
journal=$(sed -n 's/^lumeo: journal of this session: \(videos\/lumeo-[0-9]\{8\}-[0-9]\{6\}\.events\) .*/\1/p' err.txt)
expect_eq "$(wc -l < err.txt)" 1 "keep: stderr holds the journal's name only: $(cat err.txt)"
[ -f "$journal" ] || fail "keep: default journal '$journal' missing"
expect_eq "$(grep -v '^#' "$journal")" "$(grep -v '^#' events.txt)" "keep: default journal holds every event"
expect_eq "$(grep '^#' "$journal")" "# mode plain
# video take1.avi" "keep: the journal names its mode and marks where each video begins"

# --- a recorded session replays to byte-identical feature files
"$bin/lumeo" --replay events.txt --record journal.txt >/dev/null 2>&1
expect_eq "$?" 0 "record: exit status"
cp videos/take1.txt first.txt
expect_eq "$(grep -v '^#' events.txt)" "$(grep -v '^#' journal.txt)" "record: journal holds every replayed event"
"$bin/lumeo" --replay journal.txt >/dev/null 2>&1
cmp -s first.txt videos/take1.txt || fail "record: replayed journal gives other features"
cp journal.txt journal.before
"$bin/lumeo" --replay events.txt --record journal.txt >/dev/null 2>err.txt
[ "$?" -ne 0 ] || fail "record: an existing journal must be refused"
grep -q 'journal.txt' err.txt || fail "record: refusal names the file"
cmp -s journal.txt journal.before || fail "record: existing journal was changed"

# --- manual placement: the four messages with the clicked points. Presses
# before the first prompt of the run are not taken, and a key without a press
# gives (0, 0) there.
setup manual
echo "take1.avi" > videos/list.txt
{ echo "click 9 9"; echo "key 32"  # skin mask
  echo "key 110"                   # not space: place the hands by clicking
  echo "key 32"                    # left hand: no press yet
  echo "click 3 4"; echo "click 41 69"; echo "key 32"
  for k in $(seq 0 10); do echo "click 120 $((60 + 2 * k))"; echo "key 32"; done
  echo "key 32"; } > events.txt
"$bin/lumeo" --replay events.txt >out.txt 2>err.txt
expect_eq "$?" 0 "manual: exit status"
expect_eq "$(grep -E '^(Click|Ok)' out.txt)" "Click on Left Hand
Ok. Left hand is located at 0,0
Click on Right Hand
Ok. Right hand is located at 41,69" "manual: placement messages"
expect_eq "$(sed -n 6p out.txt)" "0" "manual: no skin around (0, 0)"
expect_eq "$(cut -d' ' -f1-4 videos/take1.txt | sort -u)" "0.000000 0.000000 0.000000 0.000000" \
    "manual: a left hand without skin around it stays where it was put"
near "$(column videos/take1.txt 5 1)" 93.671 0.001 || fail "manual: right filter starts at 41, corrected towards 120"

# --- fewer than two skin blobs: manual placement at once; a missing video is
# skipped; an entry whose feature file would be the video itself is refused;
# the others are done and the run ends with a summary and status 1
setup single
echo "missing.avi x.txt one.avi" > videos/list.txt
echo "not a video" > videos/x.txt
{ echo "key 32"; echo "click 80 60"; echo "key 32"; echo "click 80 60"; echo "key 32"
  for k in 0 1 2; do echo "click 80 60"; echo "key 32"; done; echo "key 32"; } > events.txt
"$bin/lumeo" --replay events.txt >out.txt 2>err.txt
expect_eq "$?" 1 "single: exit status"
expect_eq "$(sed -n '/2 of 3 listed videos were skipped/,$p' err.txt | cut -d: -f2 | tail -2)" \
    "   videos/missing.avi
   videos/x.txt" "single: summary names the skipped videos"
expect_eq "$(head -1 out.txt)" "videos/missing.txt" "single: missing entry still announced"
grep -q 'videos/missing.avi' err.txt || fail "single: missing video named on stderr"
[ -e videos/missing.txt ] && fail "single: no feature file for a missing video"
grep -q 'x.txt' err.txt || fail "single: feature file equal to the video refused"
expect_eq "$(cat videos/x.txt)" "not a video" "single: video kept"
expect_eq "$(grep -c '^Click on' out.txt)" 2 "single: manual placement at once"
expect_eq "$(wc -l < videos/one.txt)" 3 "single: 4 frames give 3 lines"
expect_eq "$(column videos/one.txt 1 3) $(column videos/one.txt 5 3)" "80.000000 80.000000" \
    "single: both hands on the one blob"

# --- a one-frame video: an empty feature file after the first-frame waits
setup still
echo "still.avi" > videos/list.txt
printf 'key 32\nkey 32\nkey 32\n' > events.txt
"$bin/lumeo" --replay events.txt >out.txt 2>err.txt
expect_eq "$?:$(cat out.txt)" "0:videos/still.txt" "still: exit status and console"
[ -e videos/still.txt ] && [ ! -s videos/still.txt ] || fail "still: empty feature file expected"

# --- the left hand leaves the picture: counts fall to 0 and the hand stays put
setup gone
echo "gone.avi" > videos/list.txt
{ echo "key 32"; echo "key 32"
  for k in $(seq 0 8); do echo "click 120 60"; echo "key 32"; done; echo "key 32"; } > events.txt
"$bin/lumeo" --replay events.txt >out.txt 2>err.txt
expect_eq "$?" 0 "gone: exit status"
expect_eq "$(wc -l < videos/gone.txt)" 9 "gone: lines"
expect_eq "$(grep -E '^[0-9]+$' out.txt | tail -2 | tr "\n" " ")" "0 0 " "gone: no skin found at the end"
awk '$1 < -1 || $1 > 40 { exit 1 }' videos/gone.txt || fail "gone: left x stays near the border"

# --- a cut video reports more frames than it holds: tracking ends, lines are kept
setup cut
size=$(stat -c %s videos/take1.avi)
head -c $((size * 7 / 10)) videos/take1.avi > videos/cut.avi
echo "cut.avi" > videos/list.txt
take1_events > events.txt
"$bin/lumeo" --replay events.txt >out.txt 2>err.txt
expect_eq "$?" 0 "cut: exit status"
grep -q 'videos/cut.avi: frame .* cannot be grabbed' err.txt || fail "cut: message on stderr"
lines=$(wc -l < videos/cut.txt)
[ "$lines" -ge 2 ] && [ "$lines" -lt 11 ] || fail "cut: expected the readable frames' lines, got $lines"
expect_eq "$(grep -c '^Give right hand position$' out.txt)" "$lines" "cut: one line per tracked frame"

# --- several entries on one line; running out of events without a display
# in the middle of the second video leaves its earlier feature file as it was
setup runout
echo "take1.avi  gone.avi" > videos/list.txt
echo "earlier features" > videos/gone.txt
{ take1_events; echo "key 32"; echo "key 32"; echo "click 120 60"; echo "key 32"; } > events.txt
"$bin/lumeo" --replay events.txt >out.txt 2>err.txt
[ "$?" -ne 0 ] || fail "runout: must fail when the events run out"
grep -q 'events.txt' err.txt || fail "runout: message names the event file"
expect_eq "$(wc -l < videos/take1.txt)" 11 "runout: first video complete"
expect_eq "$(cat videos/gone.txt)" "earlier features" "runout: interrupted video's earlier features kept"
expect_eq "$(ls -A videos | grep -c '^\.')" 0 "runout: no hidden leftovers"
expect_eq "$(grep -c '^videos/' out.txt)" 2 "runout: both entries announced"

# --- start-up errors name the file and exit non-zero
setup errors
echo "take1.avi" > videos/list.txt
: > events.txt
"$bin/lumeo" >/dev/null 2>err.txt
[ "$?" -ne 0 ] && grep -q 'display' err.txt || fail "errors: no display and no replay"
"$bin/lumeo" --replay events.txt --skin-model nothere.bin >/dev/null 2>err.txt
[ "$?" -ne 0 ] && grep -q 'nothere.bin' err.txt || fail "errors: missing skin model"
head -c 47 statistics.bin > short.bin
"$bin/lumeo" --replay events.txt --skin-model short.bin >/dev/null 2>err.txt
[ "$?" -ne 0 ] && grep -q 'short.bin' err.txt || fail "errors: short skin model"
"$bin/lumeo" --replay events.txt --videos elsewhere >/dev/null 2>err.txt
[ "$?" -ne 0 ] && grep -q 'elsewhere/list.txt' err.txt || fail "errors: missing list"
"$bin/lumeo" --help >help.txt 2>&1
[ "$?" -eq 0 ] && grep -q 'usage: lumeo' help.txt && grep -q -- '--no-record' help.txt || fail "errors: --help"
"$bin/lumeo" --bogus >/dev/null 2>err.txt
expect_eq "$?:$(cat err.txt)" "2:lumeo: unknown option '--bogus' (try 'lumeo --help')" "errors: unknown option"
"$bin/lumeo" --replay events.txt --record j.events --no-record >/dev/null 2>err.txt
expect_eq "$?" 2 "errors: --record with --no-record"
"$bin/lumeo" --replay= >/dev/null 2>err.txt
expect_eq "$?" 2 "errors: empty --replay"
expect_eq "$(ls videos | grep -c events)" 0 "errors: no journal from a run that could not start"

# --- another folder, with a dot in its name; an empty list ends at once
setup folder
mv videos clips.v2
echo "take1.avi" > clips.v2/list.txt
take1_events > events.txt
"$bin/lumeo" --replay events.txt --videos clips.v2 >out.txt 2>err.txt
expect_eq "$?" 0 "folder: exit status"
expect_eq "$(head -1 out.txt)" "clips.v2/take1.txt" "folder: feature path"
expect_eq "$(wc -l < clips.v2/take1.txt)" 11 "folder: lines"
printf ' \n\t\n' > clips.v2/list.txt
"$bin/lumeo" --replay events.txt --videos clips.v2/ >out.txt 2>&1
expect_eq "$?:$(cat out.txt)" "0:" "folder: empty list"

if [ "$failures" -ne 0 ]; then echo "$failures failure(s)" >&2; exit 1; fi
echo "all lumeo replay checks passed"
