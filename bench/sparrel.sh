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

now() { date +%s%N; }

# Best of three wall-clock runs, in seconds.
best_of_3() {
  local best=""
  for _ in 1 2 3; do
    local start end
    start=$(now)
    "$@"
    end=$(now)
    local t=$(( end - start ))
    if [[ -z "$best" || $t -lt $best ]]; then best=$t; fi
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

run_sparrel() { "$BIN/sparrel" "$input" "$dir/out_sparrel.mlf"; }
run_awk() { LC_ALL=C awk "$filter" "$input" > "$dir/out_awk.mlf"; }

awk_version=$(awk -W version 2>&1 | sed -n '1{s/,.*//;p;q}' || true)
sparrel_s=$(best_of_3 run_sparrel)
awk_s=$(best_of_3 run_awk)
cmp "$dir/out_sparrel.mlf" "$dir/out_awk.mlf"

echo "input: $lines label lines, $(wc -c < "$input") bytes; $(wc -l < "$dir/out_sparrel.mlf") output lines"
echo "sparrel: ${sparrel_s} s   awk (${awk_version}): ${awk_s} s   (best of 3, same output)"
awk -v s="$sparrel_s" -v a="$awk_s" 'BEGIN { printf "sparrel/awk time ratio: %.2f (target <= 0.5)\n", s / a }'
# On Debian, awk is mawk unless gawk is installed; show mawk's figure too when both are there.
if command -v mawk >/dev/null && [[ "$awk_version" != mawk* ]]; then
  run_mawk() { LC_ALL=C mawk "$filter" "$input" > "$dir/out_awk.mlf"; }
  mawk_s=$(best_of_3 run_mawk)
  cmp "$dir/out_sparrel.mlf" "$dir/out_awk.mlf"
  awk -v s="$sparrel_s" -v a="$mawk_s" 'BEGIN { printf "(for reference: mawk %.3f s, sparrel/mawk ratio %.2f)\n", a, s / a }'
fi
rm -f "$input" "$dir/out_sparrel.mlf" "$dir/out_awk.mlf"
