"""The corpus report: one HTML page beside the workflow's results.

  report.py --results DIR --sweep SWEEP.tsv --best SWEEP.txt --corpus EVALUATION.tsv
            --curves PNG -o REPORT.html SESSION...

The page holds the corpus evaluation (pooled counts), every session's
evaluation with its trajectory plot and links to its rendered video, the
corpus sweep's curves (drawn into PNG) and the thresholds it proposes.
Links are relative to the page, so the results folder can be moved whole.
"""
import argparse
import html
import os

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

from safe_output import temporary_beside, write_text  # noqa: E402


def read_tsv(path):
    with open(path) as f:
        return [line.rstrip("\n").split("\t") for line in f if line.strip()]


def table(rows):
    """An HTML table; the first row is the header, a TOTAL row is bold."""
    out = ["<table>", "<tr>" + "".join(f"<th>{html.escape(c)}</th>" for c in rows[0]) + "</tr>"]
    for row in rows[1:]:
        cls = ' class="total"' if row[0].upper() == "TOTAL" else ""
        out.append(f"<tr{cls}>" + "".join(f"<td>{html.escape(c)}</td>" for c in row) + "</tr>")
    return "\n".join(out + ["</table>"])


def sweep_curves(sweep_rows, path):
    """Per word: precision and recall against each other, and F1 over the threshold."""
    header, rows = sweep_rows[0], sweep_rows[1:]
    col = {name: i for i, name in enumerate(header)}
    words = list(dict.fromkeys(r[0] for r in rows))
    fig, (pr, f1) = plt.subplots(1, 2, figsize=(11, 4.5))
    for word in words:
        own = [r for r in rows if r[0] == word]
        thresholds = [float(r[col["threshold"]]) for r in own]
        recall = [float(r[col["recall"]]) for r in own]
        precision = [float(r[col["precision"]]) for r in own]
        pr.plot(recall, precision, label=word, marker=".", markersize=3)
        f1.plot(thresholds, [float(r[col["F1"]]) for r in own], label=word, marker=".", markersize=3)
    pr.set(xlabel="recall", ylabel="precision", title="corpus sweep: precision against recall",
           xlim=(0, 1.02), ylim=(0, 1.02))
    f1.set(xlabel="threshold (window sum)", ylabel="F1", title="corpus sweep: F1 over the threshold", ylim=(0, 1.02))
    for axes in (pr, f1):
        axes.grid(alpha=0.3)
        axes.legend()
    fig.tight_layout()
    temporary = temporary_beside(path)
    fig.savefig(temporary, dpi=90)
    plt.close(fig)
    os.replace(temporary, path)


STYLE = """body { font-family: sans-serif; margin: 2em; max-width: 70em; }
table { border-collapse: collapse; margin: 0.5em 0 1.5em; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: right; }
th:first-child, td:first-child { text-align: left; }
tr.total { font-weight: bold; }
img { max-width: 100%; }"""


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--results", required=True)
    parser.add_argument("--sweep", required=True)
    parser.add_argument("--best", required=True)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--curves", required=True)
    parser.add_argument("-o", dest="output", required=True)
    parser.add_argument("sessions", nargs="*")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(args.output))

    def link(path):
        return html.escape(os.path.relpath(os.path.abspath(path), here))

    sweep_curves(read_tsv(args.sweep), args.curves)
    with open(args.best) as f:
        best = f.read()
    parts = [f"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Corpus report</title>"
             f"<style>{STYLE}</style></head><body>",
             f"<h1>Corpus report: {len(args.sessions)} sessions</h1>",
             "<h2>Corpus: keyword spotting, pooled over all sessions</h2>",
             "<p>Counts are summed over the sessions; precision, recall and F1 come from the sums.</p>",
             table(read_tsv(args.corpus)),
             "<h2>Corpus threshold sweep</h2>",
             f'<p>Every session\'s window sums pooled (<a href="{link(args.sweep)}">{link(args.sweep)}</a>).</p>',
             f'<img src="{link(args.curves)}" alt="sweep curves">',
             f"<pre>{html.escape(best)}</pre>"]
    for session in args.sessions:
        folder = os.path.join(args.results, session)
        video = os.path.join(folder, session + ".mp4")
        parts += [f"<h2 id=\"{html.escape(session)}\">Session {html.escape(session)}</h2>",
                  f'<p>Video: <a href="{link(video)}">{link(video)}</a> (the figure beside the recording, '
                  f'with captions); labels: <a href="{link(os.path.join(folder, session + ".filtered.lab"))}">'
                  f'{html.escape(session)}.filtered.lab</a>; detections: '
                  f'<a href="{link(os.path.join(folder, session + ".detections.mlf"))}">'
                  f'{html.escape(session)}.detections.mlf</a></p>',
                  f"<h3>Keyword spotting in session {html.escape(session)}</h3>",
                  table(read_tsv(os.path.join(folder, session + ".evaluation.tsv"))),
                  f"<h3>Hand trajectories in session {html.escape(session)}</h3>",
                  f'<img src="{link(os.path.join(folder, session + "-trajectories.png"))}" '
                  f'alt="trajectories of {html.escape(session)}">']
    parts.append("</body></html>")
    write_text(args.output, "\n".join(parts) + "\n")


if __name__ == "__main__":
    main()
