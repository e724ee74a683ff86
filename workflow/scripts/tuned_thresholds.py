"""The thresholds that the corpus sweep chose, one WORD=THRESHOLD a line for
korvid's --threshold.

  tuned_thresholds.py SWEEP.txt OUT

SWEEP.txt is what korvid --sweep printed: after the line "best thresholds by
F1 ..." one vocabulary line per word, WORD THRESHOLD TEMPLATE... # remark.
"""
import sys

from safe_output import write_text


def best_thresholds(path):
    with open(path) as f:
        lines = f.read().splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("best thresholds")), None)
    if start is None:
        sys.exit(f"tuned_thresholds.py: {path}: no line 'best thresholds ...': not korvid's sweep output")
    thresholds = []
    for n, line in enumerate(lines[start + 1:], start + 2):
        fields = line.split("#", 1)[0].split()
        if not fields:
            continue
        if len(fields) < 2:
            sys.exit(f"tuned_thresholds.py: {path}:{n}: no threshold after the word")
        try:
            float(fields[1])
        except ValueError:
            sys.exit(f"tuned_thresholds.py: {path}:{n}: '{fields[1]}' is not a threshold")
        thresholds.append(f"{fields[0]}={fields[1]}")
    if not thresholds:
        sys.exit(f"tuned_thresholds.py: {path}: the sweep chose no threshold")
    return thresholds


def main():
    if len(sys.argv) != 3:
        sys.exit((__doc__ or "see the script's text").strip())
    write_text(sys.argv[2], "".join(t + "\n" for t in best_thresholds(sys.argv[1])))


if __name__ == "__main__":
    if "snakemake" in globals():
        from snakemake_job import run_job
        run_job(main, ["tuned_thresholds.py", snakemake.input[0], snakemake.output[0]], snakemake.log[0])  # noqa: F821
    else:
        main()
