#!/bin/bash
# sparrel against awk doing the same filter on 2 million label lines: garbage
# and silence labels dropped from every list of an MLF that holds two, each
# list keeping its pattern line.
# Environment: BIN (programs), WORK (scratch folder).
set -euo pipefail
dir="$WORK/sparrel"
mkdir -p "$dir"
input="$dir/labels_2m.mlf"
lines=2000000

# A mix of kept labels and the four dropped ones, then a short second list.
LC_ALL=C awk -v n="$lines" 'BEGIN {
  split("LEFT garbage RIGHT silence STRAIGHT GARBAGE nod SILENCE shake sil Garbage point_left", w, " ")
  print "#!MLF!#"; print "\"*/recording.rec\""
  t = 0
  for (i = 0; i < n; i++) {
    d = 100000 + (i * 7919) % 900000
    printf "%.0f %.0f %s\n", t, t + d, w[i % 12 + 1]
    t += d
  }
  print "."; print "\"*/second.rec\""; print "0 1 after_the_end"; print "1 2 silence"; print "."
}' > "$input"

filter='NR == 1 { print; next }
!in_list { if (lists++) print "."; print; in_list = 1; next }
$1 == "." { in_list = 0; next }
$3 != "garbage" && $3 != "GARBAGE" && $3 != "silence" && $3 != "SILENCE" { print $1, $2, $3 }
END { printf "." }'

# sparrel runs as a user runs it: INPUT OUTPUT, the output replaced whole
# (new file, fsync, rename). Its syncs also wait for what mawk's output left
# in the disk's cache, and its rename frees the output it replaces. mawk (Debian's
# default awk; awk when there is no mawk) writes through a shell redirection
# without syncing; the redirection empties its earlier output within mawk's
# time. The two run in turn, five rounds, so that load from other programs
# falls on both alike; the fastest round of each counts, in wall time and in
# processor time (user + system).
compare=$(command -v mawk || command -v awk)
compare_name=$("$compare" -W version 2>&1 | sed -n '1{s/,.*//;p;q}' || true)
run_sparrel() { "$BIN/sparrel" "$input" "$dir/out_sparrel.mlf"; }
run_awk() { LC_ALL=C "$compare" "$filter" "$input" > "$dir/out_awk.mlf"; }

TIMEFORMAT='%R %U %S'
timed() {  # prints "wall cpu" in seconds
  local t
  t=$({ time "$@" >/dev/null; } 2>&1 | tail -1)
  awk -v t="$t" 'BEGIN { split(t, f, " "); printf "%s %.3f\n", f[1], f[2] + f[3] }'
}
least() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

s_wall="" s_cpu="" a_wall="" a_cpu=""
for _ in 1 2 3 4 5; do
  read -r w c < <(timed run_sparrel); s_wall=$(least "$s_wall" "$w"); s_cpu=$(least "$s_cpu" "$c")
  read -r w c < <(timed run_awk); a_wall=$(least "$a_wall" "$w"); a_cpu=$(least "$a_cpu" "$c")
done
cmp "$dir/out_sparrel.mlf" "$dir/out_awk.mlf"

echo "input: $lines label lines, $(wc -c < "$input") bytes; $(wc -l < "$dir/out_sparrel.mlf") output lines, $(wc -c < "$dir/out_sparrel.mlf") bytes"
echo "sparrel: ${s_wall} s wall, ${s_cpu} s processor   ${compare_name:-awk}: ${a_wall} s wall, ${a_cpu} s processor   (best of 5 rounds in turn, same output)"
awk -v s="$s_wall" -v a="$a_wall" -v n="${compare_name%% *}" 'BEGIN { printf "sparrel/%s wall time ratio: %.2f (target <= 0.5)\n", n, s / a }'
awk -v s="$s_cpu" -v a="$a_cpu" -v n="${compare_name%% *}" 'BEGIN { printf "sparrel/%s processor time ratio: %.2f (for reference)\n", n, s / a }'
rm -f "$input" "$dir/out_sparrel.mlf" "$dir/out_awk.mlf"
