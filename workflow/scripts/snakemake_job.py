"""The workflow's Python scripts run through Snakemake's script: directive
and stand alone alike: under Snakemake, run_job calls the script's command
line main with the arguments the job's files make, writes everything the
script says into the job's log and ends the job with its status."""
import contextlib
import sys


def run_job(main, argv, log):
    """Runs main() with sys.argv set to argv, its output in the file log."""
    with open(log, "w") as out, contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
        sys.argv = argv
        try:
            status = main()
        except SystemExit as e:
            status = e.code
        if isinstance(status, str):
            print(status, file=out)
    if status not in (None, 0):
        # Also where Snakemake's own messages go, so the failure is seen at once.
        print(f"{argv[0]} failed; its messages are in {log}", file=sys.stderr)
        sys.exit(status if isinstance(status, int) else 1)
