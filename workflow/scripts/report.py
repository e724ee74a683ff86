"""The corpus report: one HTML page beside the workflow's results.

  report.py --results DIR --sweep SWEEP.tsv --best SWEEP.txt --corpus EVALUATION.tsv
            --curves PNG --vocabulary FILE --tolerance SECONDS [--compete]
            [--tune=SESSION... --test=SESSION... --held-out EVALUATION.tsv]
            -o REPORT.html -- SESSION...

  The page names the vocabulary, thresholds and tolerance behind every table,
  and marks the sweep's tuned figures as such (in-sample without a held-out
  split; with one, the held-out sessions' figures are shown apart).

The page holds the corpus evaluation (pooled counts), every session's
evaluation with its trajectory plot and links to its rendered video, the
corpus sweep's curves (drawn into PNG) and the thresholds it proposes.
Links are relative to the page, so the results folder can be moved whole.
"""
import argparse
import html
import os
import re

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


FILL_COUNT = re.compile(r"(\d+) fill intervals? cut or dropped")


def fill_intervals_lost(log):
    """How many gestures quorral cut or dropped where they overlap a word, from
    the summary line it writes on stderr (none: 0)."""
    try:
        with open(log, errors="replace") as f:
            found = FILL_COUNT.search(f.read())
    except OSError:
        return None
    return int(found.group(1)) if found else 0


def vocabulary_table(path, thresholds):
    """The vocabulary's words, their templates and the thresholds each table used."""
    rows = [["word", "threshold (vocabulary)", "threshold (swept)", "templates"]]
    with open(path) as f:
        for line in f:
            fields = line.split("#", 1)[0].split()
            if len(fields) < 2:
                continue
            try:
                float(fields[1])
                given, templates = fields[1], fields[2:]
            except ValueError:
                given, templates = "none", fields[1:]
            rows.append([fields[0], given, thresholds.get(fields[0], ""), " ".join(templates)])
    return rows


def best_thresholds(path):
    """{word: threshold} from the lines after 'best thresholds' in korvid's sweep output."""
    with open(path) as f:
        lines = f.read().splitlines()
    found = {}
    for line in lines[next((i + 1 for i, l in enumerate(lines) if l.startswith("best thresholds")), len(lines)):]:
        fields = line.split("#", 1)[0].split()
        if len(fields) >= 2:
            found[fields[0]] = fields[1]
    return found


def names(sessions):
    return ", ".join(html.escape(s) for s in sessions)


def main():
    parser = argparse.ArgumentParser(description=(__doc__ or "see the script's text").strip().splitlines()[0])
    parser.add_argument("--results", required=True)
    parser.add_argument("--sweep", required=True)
    parser.add_argument("--best", required=True)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--curves", required=True)
    parser.add_argument("--vocabulary", required=True)
    parser.add_argument("--tolerance", required=True)
    parser.add_argument("--compete", action="store_true")
    parser.add_argument("--tune", action="append", help="a session the sweep ran on (default: all)")
    parser.add_argument("--test", action="append", default=[], help="a held-out session")
    parser.add_argument("--held-out", help="the pooled evaluation of the held-out sessions")
    parser.add_argument("-o", dest="output", required=True)
    parser.add_argument("sessions", nargs="*")
    args = parser.parse_args()
    here = os.path.dirname(os.path.abspath(args.output))
    tune = args.sessions if args.tune is None else args.tune

    def link(path):
        return html.escape(os.path.relpath(os.path.abspath(path), here))

    sweep_curves(read_tsv(args.sweep), args.curves)
    with open(args.best) as f:
        best = f.read()
    swept = best_thresholds(args.best)
    settings = (f"tolerance {html.escape(args.tolerance)} s" + (", --compete" if args.compete else ""))
    given = f"the vocabulary's own thresholds ({settings})"
    parts = [f"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Corpus report</title>"
             f"<style>{STYLE}</style></head><body>",
             f"<h1>Corpus report: {len(args.sessions)} sessions</h1>",
             "<h2>What made these figures</h2>",
             f'<p>Vocabulary: <a href="{link(args.vocabulary)}">{link(args.vocabulary)}</a>; '
             f"korvid's evaluation with a {settings}. The thresholds of each table are named above it.</p>",
             table(vocabulary_table(args.vocabulary, swept))]
    if args.test:
        parts.append(f"<p>Held-out split: the sweep tuned the thresholds on {names(tune)}; held out and evaluated "
                     f"once with the swept thresholds: {names(args.test)}.</p>")
    else:
        parts.append("<p>No held-out split in config.yaml: the sweep was tuned on every session, so its "
                     "figures are <strong>in-sample</strong> (tuned and measured on the same sessions).</p>")
    parts += ["<h2>Corpus: keyword spotting, pooled over all sessions</h2>",
              f"<p>Thresholds: {given}. Counts are summed over the sessions; precision, recall and F1 "
              "come from the sums.</p>",
              table(read_tsv(args.corpus))]
    if args.test:
        parts += ["<h2>Held-out sessions with the swept thresholds</h2>",
                  f"<p>Sessions {names(args.test)}, not seen by the sweep; thresholds: the swept ones "
                  f"({settings}). Pooled counts.</p>",
                  table(read_tsv(args.held_out))]
    tuned_on = "the tuning sessions " + names(tune) if args.test else "every session (in-sample)"
    parts += ["<h2>Corpus threshold sweep (tuned figures)</h2>",
              f"<p>Tuned on {tuned_on}: the window sums of these sessions pooled "
              f'(<a href="{link(args.sweep)}">{link(args.sweep)}</a>), {settings}. '
              "The best F1 below is measured on the same sessions the thresholds were chosen on.</p>",
              f'<img src="{link(args.curves)}" alt="sweep curves">',
              f"<pre>{html.escape(best)}</pre>"]
    for session in args.sessions:
        folder = os.path.join(args.results, session)
        video = os.path.join(folder, session + ".mp4")
        lost = fill_intervals_lost(os.path.join(folder, "logs", "labels.log"))
        parts += [f"<h2 id=\"{html.escape(session)}\">Session {html.escape(session)}</h2>",
                  f'<p>Video: <a href="{link(video)}">{link(video)}</a> (the figure replaying the gestures tier '
                  f'beside the recording, with captions); labels: '
                  f'<a href="{link(os.path.join(folder, session + ".filtered.lab"))}">'
                  f'{html.escape(session)}.filtered.lab</a>; detections: '
                  f'<a href="{link(os.path.join(folder, session + ".detections.mlf"))}">'
                  f'{html.escape(session)}.detections.mlf</a></p>',
                  "<p>Gestures cut or dropped where they overlap a word in the labels: "
                  + ("unknown (no log of the labels job)" if lost is None else str(lost))
                  + (f' (listed in <a href="{link(os.path.join(folder, "logs", "labels.log"))}">labels.log</a>)'
                     if lost else "") + "</p>",
                  f"<h3>Keyword spotting in session {html.escape(session)}</h3>",
                  f"<p>Thresholds: {given}.</p>",
                  table(read_tsv(os.path.join(folder, session + ".evaluation.tsv"))),
                  f"<h3>Hand trajectories in session {html.escape(session)}</h3>",
                  f'<img src="{link(os.path.join(folder, session + "-trajectories.png"))}" '
                  f'alt="trajectories of {html.escape(session)}">']
    parts.append("</body></html>")
    write_text(args.output, "\n".join(parts) + "\n")


def job_arguments(job):
    """The command line of the report job."""
    p = job.params
    argv = ["report.py", "--results", p.results, "--sweep", job.input.sweep, "--best", job.input.best,
            "--corpus", job.input.corpus, "--curves", job.output.curves, "--vocabulary", p.vocabulary,
            "--tolerance", str(p.tolerance), "-o", job.output.report]
    if p.compete:
        argv.append("--compete")
    if p.test:
        argv += [f"--tune={s}" for s in p.tune] + [f"--test={s}" for s in p.test]
        argv += ["--held-out", job.input.held_out[0]]
    return argv + ["--", *p.sessions]


if __name__ == "__main__":
    if "snakemake" in globals():
        from snakemake_job import run_job
        run_job(main, job_arguments(snakemake), snakemake.log[0])  # noqa: F821
    else:
        main()
