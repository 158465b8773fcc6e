"""What a frame costs per subplot as the subplots grow in number.

A frame of 16,000 subplots (one of them with a line of data) against sixteen
frames of 1,000 subplots laid out the same way: a layout whose cost grows
linearly with the subplots gives a ratio near 1.

    python bench/subplot_cost.py
"""


import numpy as np

import quintarel
from harness import compare, run_rows

WIDTH, HEIGHT = 800, 600
FEW, MANY = 1_000, 16_000


def grid_frame(n):
    """n subplots of one cell each on a grid about as wide as it is tall; a
    line in the first."""
    cols = int(np.ceil(np.sqrt(n)))
    plotter = quintarel.Plotter(width=WIDTH, height=HEIGHT, width_margin_size=0, height_margin_size=0)
    for i in range(n):
        plotter.add_subplot(i // cols, i % cols, 1, 1)
    plotter.line(np.cumsum(np.random.default_rng(0).normal(0, 1, 1000)).astype(np.float32))
    return plotter


def grab(plotter, times=1):
    def draw():
        for _ in range(times):
            plotter._grab_frame_buffer()

    return draw


def rows(repeat):
    ratio = MANY // FEW
    return [
        compare(f"frame of {MANY} subplots vs {ratio} x {FEW} subplots", f"{WIDTH}x{HEIGHT}",
                grab(grid_frame(MANY)), grab(grid_frame(FEW), ratio), f"{ratio} frames of {FEW} subplots",
                repeat=repeat, goal="<= 1.5"),
    ]


if __name__ == "__main__":
    run_rows(rows, __doc__)
