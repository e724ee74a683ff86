"""The corpus sweep against a sweep over the sessions put end to end.

  concatenated_sweep.py concatenate RESULTS OUT SESSION...
      OUT/all.scores.tsv: every session's window sums, one after the other,
      times shifted so that sessions lie 100 s apart; OUT/all.words.lab: their
      references shifted alike; OUT/pool.list naming the two.
  concatenated_sweep.py compare RESULTS POOLED.tsv CONCATENATED.tsv SESSION...
      The two sweeps must try the same thresholds and, wherever a threshold
      lets no run reach across the end of a session (every session's last
      window, but the last session's, at or above it), give the same counts.
      Prints how many rows were compared.
"""
import csv
import os
import sys

GAP = 1_000_000_000  # 100 s in 100 ns units
FRAME = 100_000  # 100 ns units per frame (10 ms)


def scores(results, session, record=None):
    """The rows of a session's score file from its header on; the lines
    before it that record its templates ("# ...") go to `record`."""
    with open(os.path.join(results, session, session + ".scores.tsv")) as f:
        rows = [row for row in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE)]
    head = [row for row in rows if row and row[0].startswith("#")]
    if record is not None:
        record.extend(head)
    return rows[len(head):]


def labels(results, session):
    with open(os.path.join(results, session, session + ".words.lab")) as f:
        for line in f:
            words = line.split()
            if len(words) >= 3 and words[0].isdigit() and words[1].isdigit():
                yield int(words[0]), int(words[1]), words[2]


def concatenate(results, out, sessions):
    os.makedirs(out, exist_ok=True)
    rows, reference, offset = [], [], 0
    for session in sessions:
        record = []
        table = scores(results, session, record)
        if not rows:
            # Every session was scored with the same templates: the first
            # one's record stands for all.
            rows += [row for row in record if row[0] == "# word"]
            rows.append(table[0])
        for row in table[1:]:
            rows.append([str(int(row[0]) + offset // FRAME), str(int(row[1]) + offset)] + row[2:])
        reference += [f"{start + offset} {end + offset} {word}" for start, end, word in labels(results, session)]
        offset += (int(table[-1][1]) + GAP) // (5 * FRAME) * (5 * FRAME)
    with open(os.path.join(out, "all.scores.tsv"), "w") as f:
        f.write("".join("\t".join(row) + "\n" for row in rows))
    with open(os.path.join(out, "all.words.lab"), "w") as f:
        f.write("".join(line + "\n" for line in reference))
    with open(os.path.join(out, "pool.list"), "w") as f:
        f.write("all.scores.tsv all.words.lab\n")


def compare(results, pooled, concatenated, sessions):
    def read(path):
        with open(path) as f:
            return list(csv.DictReader(f, delimiter="\t"))

    a, b = read(pooled), read(concatenated)
    if [(r["word"], r["threshold"]) for r in a] != [(r["word"], r["threshold"]) for r in b]:
        sys.exit("concatenated_sweep.py: the sweeps tried different thresholds")
    # Each word's lowest last-window sum over the sessions that another follows.
    last = {}
    for session in sessions[:-1]:
        table = scores(results, session)
        for i, name in enumerate(table[0]):
            last[name] = min(last.get(name, float("inf")), float(table[-1][i]))
    compared = 0
    for x, y in zip(a, b):
        if float(x["threshold"]) > last[x["word"]]:
            continue
        if x != y:
            sys.exit(f"concatenated_sweep.py: pooled {dict(x)} but concatenated {dict(y)}")
        compared += 1
    print(compared)


if __name__ == "__main__":
    if len(sys.argv) < 5 or sys.argv[1] not in ("concatenate", "compare"):
        sys.exit(__doc__.strip())
    if sys.argv[1] == "concatenate":
        concatenate(sys.argv[2], sys.argv[3], sys.argv[4:])
    else:
        compare(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
