#!/bin/bash
# korvid on real recordings of spoken digits (the Free Spoken Digit Dataset,
# CC BY-SA 4.0; two speakers in ../shared/data/spoken-digits, read in place):
# per speaker, ten words with three templates each from the speaker's own
# takes, thresholds swept on a dev stream and applied to a test stream built
# from other takes. Prints the mean F1 over the words with and without
# --compete, with templates resampled to 16 kHz against the 8 kHz speech,
# and the real-time factor on one core.
#
# Outside `make bench`: BIN=build/bin WORK=/tmp ROOT=. bash bench/korvid-digits.sh
set -euo pipefail
data="${DIGITS:-$ROOT/../shared/data/spoken-digits}"
if [ ! -d "$data" ]; then
  echo "korvid digits: $data is missing; skipped"
  exit 0
fi
dir="$WORK/korvid-digits"
rm -rf "$dir"
mkdir -p "$dir"
"$ROOT/bench/spoken-digits-streams" "$data" "$dir" | sed 's/^/korvid digits: made /'

# Mean of the words' F1 in an evaluation table written by --evaluation.
mean_f1() { awk -F'\t' 'NR > 1 && $1 != "TOTAL" { s += $9; n++ } END { printf "%.3f", s / n }' "$1"; }

# tune SPEAKER VOCABULARY NAME [--compete]: sweep on dev.wav, spot test.wav
# with the swept thresholds, print the test's mean F1.
tune() {
  local speaker=$1 vocabulary=$2 name=$3
  shift 3
  cd "$dir/$speaker"
  "$BIN/korvid" --vocabulary "$vocabulary" --quiet "$@" dev.wav "dev.$name.result" --reference dev.mlf \
    --sweep "dev.$name.sweep.tsv" > "dev.$name.txt" 2> "dev.$name.log"
  sed -n '/^best thresholds/,$p' "dev.$name.txt" | tail -n +2 > "tuned.$name.txt"
  "$BIN/korvid" --vocabulary "tuned.$name.txt" --quiet "$@" test.wav "test.$name.result" --reference test.mlf \
    --evaluation "test.$name.tsv" > "test.$name.txt" 2> "test.$name.log"
  mean_f1 "test.$name.tsv"
}

speakers=$(cd "$dir" && ls -d */ | tr -d /)
declare -A f1
for s in $speakers; do
  f1[$s.alone]=$(tune "$s" vocabulary.txt alone)
  f1[$s.compete]=$(tune "$s" vocabulary.txt compete --compete)
  f1[$s.16k]=$(tune "$s" vocabulary16.txt 16k --compete)
  echo "korvid digits: $s: mean F1 on the test stream: ${f1[$s.alone]} alone, ${f1[$s.compete]} competing," \
       "${f1[$s.16k]} competing with 16 kHz templates"
done
mean() { for s in $speakers; do echo "${f1[$s.$1]}"; done | awk '{ s += $1; n++ } END { printf "%.3f", s / n }'; }
alone=$(mean alone)
compete=$(mean compete)
upsampled=$(mean 16k)

# Real-time factor: processor time of a run on the test stream with one
# thread, best of three, over the stream's length.
first=$(echo "$speakers" | head -1)
cd "$dir/$first"
seconds=$(soxi -D test.wav)
cpu=$(for _ in 1 2 3; do
  "$BIN/korvid_measure" -- "$BIN/korvid" --vocabulary tuned.compete.txt --compete --threads 1 --quiet \
    test.wav rtf.result | awk '/^cpu_seconds/ {print $2}'
done | sort -g | head -1)

awk -v a="$alone" -v c="$compete" -v u="$upsampled" -v cpu="$cpu" -v len="$seconds" -v who="$first" 'BEGIN {
  printf "mean F1 over ten digits and the speakers: %.3f alone, %.3f with --compete (target >= 0.96)\n", a, c
  printf "16 kHz templates against 8 kHz speech, --compete: %.3f, %.3f below the same rate (target <= 0.03)\n", u, c - u
  printf "real-time factor on one core (%s test stream, %.0f s, best of 3): %.5f (target < 0.002)\n", who, len, cpu / len
  exit !(c >= 0.96 && c - u <= 0.03 && cpu / len < 0.002)
}' || { echo "korvid digits: BELOW a target (see $dir)"; exit 1; }
