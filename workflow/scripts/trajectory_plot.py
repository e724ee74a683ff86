"""The trajectory_plot rule: scripts/plot-trajectories on a session's CSV."""
import importlib.machinery
import os
import types

from snakemake_job import run_job

PLOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "plot-trajectories")


def plot_trajectories():
    loader = importlib.machinery.SourceFileLoader("plot_trajectories", PLOT)
    module = types.ModuleType("plot_trajectories")
    module.__file__ = PLOT
    loader.exec_module(module)
    return module


run_job(plot_trajectories().main, ["plot-trajectories", snakemake.input[0], "-o", snakemake.output[0]],  # noqa: F821
        snakemake.log[0])  # noqa: F821
