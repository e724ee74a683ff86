"""The list files of the corpus rules, paths relative to the list's folder.

  corpus_lists.py labels OUT WORDS_TIER FILL_TIER SESSION... -- ANNOTATION...
      quorral --list: one line per session, NAME BASE:TIER FILL:TIER
  corpus_lists.py pool OUT SCORES... -- REFERENCE...
      korvid --pool: one line per session, SCORES REFERENCE
"""
import os
import sys

from safe_output import write_text


def relative(path, out):
    name = os.path.relpath(os.path.abspath(path), os.path.dirname(os.path.abspath(out)))
    if any(c.isspace() for c in name):
        sys.exit(f"corpus_lists.py: {path}: a path with blanks cannot go into a list file")
    return name


def split(args):
    if "--" not in args:
        sys.exit((__doc__ or "see the script's text").strip())
    i = args.index("--")
    return args[:i], args[i + 1:]


def main():
    if len(sys.argv) < 3:
        sys.exit((__doc__ or "see the script's text").strip())
    kind, out, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    before, after = split(rest)
    if kind == "labels" and len(before) >= 2 and len(before) - 2 == len(after):
        words, fill, *sessions = before
        lines = [f"{name} {relative(a, out)}:{words} {relative(a, out)}:{fill}" for name, a in zip(sessions, after)]
    elif kind == "pool" and len(before) == len(after):
        lines = [f"{relative(s, out)} {relative(r, out)}" for s, r in zip(before, after)]
    else:
        sys.exit((__doc__ or "see the script's text").strip())
    write_text(out, "".join(line + "\n" for line in lines))


def job_arguments(job):
    """The command line of the corpus_list or pool_list job."""
    if job.rule == "corpus_list":
        return ["corpus_lists.py", "labels", job.output[0], *job.params.tiers, *job.params.sessions, "--", *job.input]
    return ["corpus_lists.py", "pool", job.output[0], *job.input.scores, "--", *job.input.references]


if __name__ == "__main__":
    if "snakemake" in globals():
        from snakemake_job import run_job
        run_job(main, job_arguments(snakemake), snakemake.log[0])  # noqa: F821
    else:
        main()
