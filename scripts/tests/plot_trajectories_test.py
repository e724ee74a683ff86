#!/usr/bin/python3
"""plot-trajectories over a first frame painted in the hands' own colours:
the paths must stay visible, so the frame under them must not show those
colours. Run by CTest with /usr/bin/python3 (Debian's matplotlib)."""

import csv
import os
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.colors as mcolors  # noqa: E402
import matplotlib.image as mpimg  # noqa: E402
import numpy as np  # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "plot-trajectories")
COLUMNS = ["frame", "time_s", "left_x", "left_y", "left_vx", "left_vy",
           "right_x", "right_y", "right_vx", "right_vy"]
GREEN, RED = (np.array(mcolors.to_rgb(c)) for c in ("tab:green", "tab:red"))


def share_of(image, colour):
    """The share of the image's pixels within a small distance of `colour`."""
    rgb = image[..., :3].astype(float)
    if image.dtype.kind in "ui":
        rgb /= 255.0
    return float((np.abs(rgb - colour).max(axis=-1) < 0.04).mean())


def main():
    with tempfile.TemporaryDirectory() as tmp:
        # A 320x240 frame, left half the left hand's green, right half the
        # right hand's red; the hands cross it.
        frame = np.zeros((240, 320, 3))
        frame[:, :160] = GREEN
        frame[:, 160:] = RED
        video = os.path.join(tmp, "take.png")
        mpimg.imsave(video, frame)
        track = os.path.join(tmp, "take.csv")
        with open(track, "w", newline="") as f:
            out = csv.writer(f)
            out.writerow(COLUMNS)
            for k in range(50):
                out.writerow([k, k * 0.04, 20 + 5 * k, 120, 0, 0, 300 - 5 * k, 100, 0, 0])
        plot = os.path.join(tmp, "plot.png")
        run = subprocess.run([SCRIPT, track, "--video", video, "-o", plot], capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stderr, file=sys.stderr)
            return 1
        image = mpimg.imread(plot)
        # The paths, the marks and the time plots cover a few percent of the
        # image; a frame shown in its own colours would cover a tenth or more.
        failures = [f"{name} covers {share:.1%} of the plot: the frame shows the hand's colour"
                    for name, colour in (("tab:green", GREEN), ("tab:red", RED))
                    if not 0 < (share := share_of(image, colour)) < 0.03]
        for failure in failures:
            print(failure, file=sys.stderr)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
