"""What a frame costs when a setting or the data could make it expensive.

Each row times an 800x600 frame grab against a frame measured in the same
run that the engine draws cheaply, and prints the ratio:

- a million scatter markers (the defaults: opaque crosses) against a million
  candlesticks;
- 1000 ticks on each axis with grid lines and tick marks far wider than their
  spacing, translucent, against the same chart with the default axes.

    python bench/frame_cost.py
"""

import argparse

import numpy as np

import quintarel
from harness import compare, emit

WIDTH, HEIGHT = 800, 600


def random_walk(n, seed=0):
    """Candles of a random walk, each opening at the last close."""
    close = (2000 + np.cumsum(np.random.default_rng(seed).normal(0, 2, n))).astype(np.float32)
    open_ = np.roll(close, 1)
    return [open_, np.maximum(open_, close) + 1, np.minimum(open_, close) - 1, close]


def grab(plotter):
    def draw():
        plotter._grab_frame_buffer()

    return draw


def candles_frame(n):
    plotter = quintarel.Plotter(width=WIDTH, height=HEIGHT)
    plotter.candlestick(*random_walk(n))
    return plotter


def scatter_frame(n):
    rng = np.random.default_rng(1)
    plotter = quintarel.Plotter(width=WIDTH, height=HEIGHT)
    plotter.scatter(np.arange(n, dtype=np.int32), rng.normal(0, 1, n).astype(np.float32))
    return plotter


def crowded_axes_frame(n):
    plotter = candles_frame(n)
    crowded = {
        "min_num_ticks": 1000,
        "max_num_ticks": 1000,
        "init_num_ticks": 1000,
        "show_ticks": True,
        "tick_linewidth": 300.0,
        "gridline_width": 500.0,
        "gridline_color": [0.2, 0.3, 0.4, 0.3],
        "axis_color": [0.5, 0.1, 0.1, 0.3],
    }
    plotter.set_x_axis_settings(**crowded)
    plotter.set_y_axis_settings(**crowded)
    return plotter


def rows(repeat):
    size = f"{WIDTH}x{HEIGHT}"
    return [
        compare("scatter 10^6 markers vs 10^6 candles frame", size, grab(scatter_frame(10**6)),
                grab(candles_frame(10**6)), "10^6 candles frame", repeat=repeat, goal="<= 10"),
        compare("1000 ticks + wide translucent grid vs default frame", size, grab(crowded_axes_frame(1000)),
                grab(candles_frame(1000)), "default axes, 1000 candles", repeat=repeat, goal="<= 100"),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=7, help="alternating measurements of each side")
    parser.add_argument("--json", action="store_true", help="rows for bench/run")
    args, _ = parser.parse_known_args()  # bench/run's row selection does not concern this script
    emit(rows(args.repeat))


if __name__ == "__main__":
    main()
