"""Releases the lock that a killed Snakemake run left in this folder, so that
the next run can start; a lock that a running Snakemake still holds is left
alone.

  release_stale_lock.py UNLOCK-COMMAND...

Snakemake locks the working folder's outputs in .snakemake/locks/ while it
runs and removes the lock when it ends, also on Ctrl-C; a run killed outright
leaves the lock behind, and every later run stops until `snakemake --unlock`.
This runs UNLOCK-COMMAND (snakemake --unlock with the run's options) when
there is a lock and no Snakemake process works in this folder; with one
running it says so and fails.
"""
import os
import subprocess
import sys


def snakemake_processes(folder):
    """PIDs of the Snakemake processes other than this one working in folder."""
    own = {os.getpid(), os.getppid()}
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in own:
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
            cwd = os.readlink(f"/proc/{entry}/cwd")
        except OSError:
            continue  # gone, or not ours to look at
        words = [os.path.basename(a) for a in argv]
        if any(w in (b"snakemake", b"snakemake.py") for w in words) and cwd == folder:
            found.append(int(entry))
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip())
    locks = os.path.join(".snakemake", "locks")
    if not os.path.isdir(locks) or not os.listdir(locks):
        return 0
    running = snakemake_processes(os.path.realpath("."))
    if running:
        sys.exit(f"release_stale_lock.py: Snakemake is running in this folder (process {running[0]}); "
                 "its lock is left alone: wait for it to end")
    print("release_stale_lock.py: a killed run left its lock; released with --unlock", file=sys.stderr)
    return subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL).returncode


if __name__ == "__main__":
    sys.exit(main())
