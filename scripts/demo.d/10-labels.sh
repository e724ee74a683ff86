#!/bin/bash
# Label tools on the sample annotation: quorral (whole and cut to a window)
# and sparrel. Environment: BIN (programs), OUT (demo output folder).
set -euo pipefail
dir="$OUT/labels"
cd "$dir"

echo "== quorral: merge rethic.textgrid into molvant.textgrid"
"$BIN/quorral" 5 20
mv labelsForHTK.mlf labelsForHTK_5s-20s.mlf
"$BIN/quorral"
echo "whole list:        $dir/labelsForHTK.mlf ($(grep -c . labelsForHTK.mlf) lines)"
echo "window 5 s - 20 s: $dir/labelsForHTK_5s-20s.mlf ($(grep -c . labelsForHTK_5s-20s.mlf) lines)"

echo "== sparrel: drop garbage and silence labels from recognised.mlf"
"$BIN/sparrel" recognised.mlf recognised_filtered.mlf
echo "filtered labels:   $dir/recognised_filtered.mlf ($(grep -c . recognised.mlf) lines in, $(grep -c . recognised_filtered.mlf) out)"

echo "== sparrel --drop: the silence labels of an HTK-trained recogniser"
"$BIN/sparrel" --drop sil,sp,spn,pau,silence,SILENCE recognised.mlf recognised_words.mlf
echo "kept garbage, own pattern: $dir/recognised_words.mlf ($(grep -c . recognised_words.mlf) lines)"

echo "== quorral --list: a corpus of two recordings, tiers chosen by name"
cat corpus/list.txt
"$BIN/quorral" --list corpus/list.txt -o corpus.mlf
echo "corpus MLF:        $dir/corpus.mlf ($(grep -c '^"\*/' corpus.mlf) lists: $(grep '^"\*/' corpus.mlf | tr '\n' ' '))"
"$BIN/quorral" --to-textgrid corpus.mlf -o corpus_textgrids
echo "back to Praat:     $dir/corpus_textgrids/ ($(ls corpus_textgrids | tr '\n' ' '))"
