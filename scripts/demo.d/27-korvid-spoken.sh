#!/bin/bash
# korvid on synthesized speech, straight from the audio: templates of each
# command by two espeak-ng voices, two recordings of about a minute in noise.
# The sweep picks the thresholds on the first recording, the words competing;
# the second, unseen, is spotted with them and evaluated.
set -euo pipefail
dir="$OUT/spoken"
"$ROOT/scripts/make-spoken-samples" "$dir" | sed 's/^/korvid: made /'
cd "$dir"
echo "korvid: tuning on speech1.wav against speech1.mlf (vocabulary.txt, no thresholds yet, words competing):"
"$BIN/korvid" --vocabulary vocabulary.txt --compete --quiet speech1.wav speech1.result --reference speech1.mlf \
  --sweep speech1.sweep.tsv > tuning.txt 2> tuning.log
sed -n '/^best thresholds/,$p' tuning.txt | tail -n +2 > tuned.txt
echo "korvid: the sweep's best thresholds ($dir/tuned.txt, a vocabulary file):"
sed 's/^/  /' tuned.txt
echo "korvid: speech2.wav with --vocabulary tuned.txt, against speech2.mlf:"
"$BIN/korvid" --vocabulary tuned.txt --compete --quiet speech2.wav speech2.result --reference speech2.mlf \
  --scores speech2.scores.tsv --mlf speech2.detections.mlf --evaluation speech2.evaluation.tsv \
  > evaluation.txt 2> evaluation.log
sed 's/^/  /' evaluation.txt
"$BIN/korvid" --vocabulary tuned.txt --compete --quiet speech1.wav speech1.tuned.result --reference speech1.mlf \
  > tuned-evaluation.txt 2> tuned-evaluation.log
tuned_f1=$(awk '/^total/ {print $NF}' tuned-evaluation.txt)
held_out_f1=$(awk '/^total/ {print $NF}' evaluation.txt)
echo "korvid: tuned thresholds give F1 $tuned_f1 on speech1.wav (tuned there) and F1 $held_out_f1 on speech2.wav (unseen)"
if ! awk -v f="$held_out_f1" 'BEGIN { exit !(f >= 0.8) }'; then
  echo "korvid: the tuned thresholds find too few of the spoken commands in speech2.wav"
  exit 1
fi
if /usr/bin/python3 -c 'import matplotlib' 2>/dev/null; then
  "$ROOT/scripts/plot-korvid" speech2.scores.tsv --vocabulary tuned.txt --reference speech2.mlf \
    --sweep speech1.sweep.tsv -o korvid-spoken.png
  echo "korvid: window sums of speech2.wav with the tuned thresholds in $dir/korvid-spoken.png"
fi
