"""The corpus evaluation: korvid's per-session evaluation tables pooled.

  pooled_evaluation.py OUT SESSION.evaluation.tsv...

Counts (reference, detections, hits, misses, false alarms) are summed over the
sessions per word; precision, recall and F1 are computed from the sums, as
korvid computes them (precision 1 without detections, recall 1 without
reference intervals), not averaged over sessions. OUT has korvid's columns,
one row per word in the order of the first table, and a TOTAL row.
"""
import sys

from safe_output import write_text

COUNTS = ["reference", "detections", "hits", "misses", "false_alarms"]


def read_table(path):
    """The header and {word: [counts]} of one evaluation table (TOTAL left out)."""
    with open(path) as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    if not rows:
        sys.exit(f"pooled_evaluation.py: {path}: empty evaluation table")
    words = {}
    for n, row in enumerate(rows[1:], 2):
        if len(row) != 9:
            sys.exit(f"pooled_evaluation.py: {path}:{n}: expected 9 tab-separated columns, found {len(row)}")
        if row[0].upper() == "TOTAL":
            continue
        try:
            words[row[0]] = [int(v) for v in row[1:6]]
        except ValueError:
            sys.exit(f"pooled_evaluation.py: {path}:{n}: the counts are not whole numbers")
    return rows[0], words


def ratios(counts):
    reference, detections, hits = counts[0], counts[1], counts[2]
    precision = hits / detections if detections else 1.0
    recall = hits / reference if reference else 1.0
    f1 = 2 * precision * recall / (precision + recall) if precision + recall > 0 else 0.0
    return precision, recall, f1


def pooled_table(tables):
    header, order = tables[0][0], []
    sums = {}
    for _, words in tables:
        for word, counts in words.items():
            if word not in sums:
                order.append(word)
                sums[word] = [0] * len(COUNTS)
            sums[word] = [a + b for a, b in zip(sums[word], counts)]
    total = [sum(sums[w][i] for w in order) for i in range(len(COUNTS))]
    lines = ["\t".join(header)]
    for word, counts in [(w, sums[w]) for w in order] + [("TOTAL", total)]:
        lines.append("\t".join([word] + [str(c) for c in counts] + [f"{r:.4f}" for r in ratios(counts)]))
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) < 3:
        sys.exit((__doc__ or "see the script's text").strip())
    write_text(sys.argv[1], pooled_table([read_table(p) for p in sys.argv[2:]]))


if __name__ == "__main__":
    if "snakemake" in globals():
        from snakemake_job import run_job
        run_job(main, ["pooled_evaluation.py", snakemake.output[0], *snakemake.input], snakemake.log[0])  # noqa: F821
    else:
        main()
