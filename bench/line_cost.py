"""What a line in full view costs, over the frame without it.

Each row times an 800x600 frame of one line series (a random walk) and the
same chart without the series, alternately, and takes their difference: the
line's own cost. Its floor is numpy's min and max of the same array, the one
pass over the data that fitting the y range needs anyway.

    python bench/line_cost.py
"""


import numpy as np

import quintarel
from harness import calls_for, per_call, row, run_rows

WIDTH, HEIGHT = 800, 600


def random_walk(n, seed=0):
    return (2000 + np.cumsum(np.random.default_rng(seed).normal(0, 2, n))).astype(np.float32)


def grab(plotter):
    def draw():
        plotter._grab_frame_buffer()

    return draw


def line_over_empty(n, repeat, goal):
    y = random_walk(n)
    line = quintarel.Plotter(width=WIDTH, height=HEIGHT)
    line.line(y)
    empty = quintarel.Plotter(width=WIDTH, height=HEIGHT)
    with_line, without, floor = grab(line), grab(empty), lambda: (y.min(), y.max())
    numbers = [calls_for(fn) for fn in (with_line, without, floor)]
    ours, floors = [], []
    for _ in range(repeat):  # alternately, so that drift on a shared machine hits all three alike
        frame = per_call(with_line, numbers[0], repeat=1, warmup=0)[0]
        bare = per_call(without, numbers[1], repeat=1, warmup=0)[0]
        ours.append(max(frame - bare, 1e-9))
        floors += per_call(floor, numbers[2], repeat=1, warmup=0)
    exponent = len(str(n)) - 1
    return row(f"line 10^{exponent} points, frame less empty frame", f"{WIDTH}x{HEIGHT}", ours, floors,
               "numpy min and max of the array", goal=goal)


def rows(repeat):
    return [line_over_empty(10**7, repeat, "<= 1.5"), line_over_empty(10**6, repeat, "<= 1.5")]


if __name__ == "__main__":
    run_rows(rows, __doc__)
