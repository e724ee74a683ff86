#!/bin/bash
# Tuning korvid on a harder recording: evaluate the default thresholds
# against the planted reference, sweep them, run again with the best ones,
# and plot the window sums and the precision-recall curves.
set -euo pipefail
dir="$OUT/spotter"
cd "$dir"
echo "korvid: hard.mfc (sloppy commands among near misses) against hard.mlf, default thresholds:"
"$BIN/korvid" hard.mfc hard.result --reference hard.mlf --scores hard.scores.tsv --sweep hard.sweep.tsv \
  --mlf hard.detections.mlf --textgrid hard.detections.TextGrid > tuning.txt
sed -n '1,/^total/p' tuning.txt | sed 's/^/  /'
sed -n '/^best thresholds/,$p' tuning.txt | tail -n +2 > tuned.txt
echo "korvid: the sweep's best thresholds ($dir/tuned.txt, a vocabulary file):"
sed 's/^/  /' tuned.txt
echo "korvid: again with --vocabulary tuned.txt:"
"$BIN/korvid" --vocabulary tuned.txt --quiet hard.mfc tuned.result --reference hard.mlf > tuned-evaluation.txt
sed 's/^/  /' tuned-evaluation.txt
before=$(awk '/^total/ {print $NF}' tuning.txt)
after=$(awk '/^total/ {print $NF}' tuned-evaluation.txt)
if ! awk -v a="$after" -v b="$before" 'BEGIN { exit !(a > b) }'; then
  echo "korvid: tuned thresholds did NOT improve F1 ($before -> $after)"
  exit 1
fi
echo "korvid: total F1 $before with the default thresholds, $after with the tuned ones"
if /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
  "$ROOT/scripts/plot-korvid" hard.scores.tsv --reference hard.mlf --sweep hard.sweep.tsv -o korvid-tuning.png
  echo "korvid: window sums, thresholds and precision-recall curves in $dir/korvid-tuning.png"
else
  echo "korvid: no matplotlib for /usr/bin/python3 (scripts/bootstrap installs it); plot skipped"
fi
