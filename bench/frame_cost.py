"""What a frame costs when a setting or the data could make it expensive.

Each row times an 800x600 frame grab against a frame measured in the same
run that the engine draws cheaply, and prints the ratio:

- scatter markers against a million candlesticks: a million default markers
  (opaque crosses) over y data of many kinds and x as positions, dates (in
  random order and in order) and labels; translucent crosses; circles of
  80 px; circles of 300 px all on one point or all centred just outside a
  fixed y range; a thousand circles of 20,000 px, and that frame's peak
  memory against the frame's own bytes;
- 1000 ticks on each axis with grid lines and tick marks far wider than their
  spacing, translucent, against the same chart with the default axes.

    python bench/frame_cost.py
"""

import datetime as dt
import os
import subprocess
import sys

import numpy as np

import quintarel
from harness import compare, row, run_rows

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


N = 10**6


def y_data(kind, n=N):
    """The y values of a million markers, as data come."""
    rng = np.random.default_rng(1)
    t = np.linspace(0, 40 * np.pi, n)
    values = {
        "Gaussian cloud": lambda: rng.normal(0, 1, n),
        "random walk": lambda: np.cumsum(rng.normal(0, 1, n)),
        "sorted y": lambda: np.sort(rng.normal(0, 1, n)),
        "sine": lambda: np.sin(t) + rng.normal(0, 0.05, n),
        "uniform": lambda: rng.uniform(0, 1, n),
        "all on one y": lambda: np.full(n, 3.0),
    }
    return values[kind]().astype(np.float32)


def scatter_frame(y, x=None, **settings):
    plotter = quintarel.Plotter(width=WIDTH, height=HEIGHT)
    plotter.scatter(np.arange(len(y), dtype=np.int32) if x is None else x, y, **settings)
    return plotter


def one_point_frame(n, **settings):
    return scatter_frame(np.full(n, 3.0, dtype=np.float32), np.zeros(n, dtype=np.int32), **settings)


def keyed_frame(kind, in_order=False):
    """A million markers whose x are dates or labels of a thousand-point line,
    in random order or in the line's order."""
    keys = 1000
    if kind == "dates":
        start = dt.datetime(2024, 1, 1)
        named = [start + dt.timedelta(minutes=i) for i in range(keys)]
        vector = quintarel.DatetimeVector
    else:
        named = [f"k{i}" for i in range(keys)]
        vector = quintarel.StringVector
    plotter = quintarel.Plotter(width=WIDTH, height=HEIGHT)
    plotter.line(np.zeros(keys, dtype=np.float32), vector(named))
    x = np.random.default_rng(2).integers(0, keys, N)
    if in_order:
        x.sort()
    plotter.scatter(vector([named[i] for i in x]), y_data("Gaussian cloud"))
    return plotter


def below_range_frame(n):
    """Circles of 300 px centred just below a fixed y range, reaching in."""
    y = np.random.default_rng(3).uniform(-0.3, -0.01, n).astype(np.float32)
    plotter = scatter_frame(y, shape="circle", fixed_size=False, marker_size_free=300.0)
    plotter.set_y_limits(0.0, 1.0)
    return plotter


def huge_circles_frame(n=10**3):
    y = np.random.default_rng(4).normal(0, 1, n).astype(np.float32)
    return scatter_frame(y, shape="circle", fixed_size=False, marker_size_free=20000.0)


PEAK_SCRIPT = """
import frame_cost

def status(field):
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) * 1024 for line in f if line.startswith(field))

plotter = frame_cost.huge_circles_frame()
with open("/proc/self/clear_refs", "w") as f:  # the peak so far starts again from here
    f.write("5")
before = status("VmRSS:")
plotter._grab_frame_buffer()
print(status("VmHWM:") - before)
"""


def peak_memory_row():
    """The peak memory a frame of a thousand 20,000-px circles adds (the
    grabbed frame included), against the bytes of the frame itself; in a
    fresh process each time."""
    here = os.path.dirname(os.path.abspath(__file__))
    peaks = [int(subprocess.run([sys.executable, "-c", PEAK_SCRIPT], check=True, capture_output=True, text=True,
                                cwd=here).stdout) for _ in range(3)]
    frame_bytes = WIDTH * HEIGHT * 4
    r = row("peak memory, 10^3 circles of 20,000 px", f"{WIDTH}x{HEIGHT}", peaks, [frame_bytes] * 3,
            "the frame's RGBA bytes", goal="<= 4")
    r["unit"] = "B"
    return r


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
    candles = grab(candles_frame(N))

    def versus_candles(path, plotter, goal):
        return compare(path, size, grab(plotter), candles, "10^6 candles frame", repeat=repeat, goal=goal)

    circles = {"shape": "circle", "fixed_size": False}
    translucent = {"color": [0.1, 0.4, 0.7, 0.3]}
    kinds = ["Gaussian cloud", "random walk", "sorted y", "sine", "uniform", "all on one y"]
    return [
        *(versus_candles(f"10^6 markers, {kind}", scatter_frame(y_data(kind)), "<= 3") for kind in kinds),
        versus_candles("10^6 markers, all on one point", one_point_frame(N), "<= 3"),
        versus_candles("10^6 markers, x as dates", keyed_frame("dates"), "<= 3"),
        versus_candles("10^6 markers, x as dates in order", keyed_frame("dates", in_order=True), "<= 3"),
        versus_candles("10^6 markers, x as labels", keyed_frame("labels"), "<= 3"),
        versus_candles("10^6 translucent crosses", scatter_frame(y_data("Gaussian cloud"), **translucent), "<= 10"),
        versus_candles("10^6 circles of 80 px",
                       scatter_frame(y_data("Gaussian cloud"), marker_size_free=80.0, **circles), "<= 10"),
        versus_candles("10^6 translucent circles of 80 px",
                       scatter_frame(y_data("Gaussian cloud"), marker_size_free=80.0, **circles, **translucent),
                       "<= 10"),
        versus_candles("10^6 circles of 300 px on one point",
                       one_point_frame(N, marker_size_free=300.0, **circles), "<= 5"),
        versus_candles("10^6 circles of 300 px just below y range", below_range_frame(N), "<= 5"),
        versus_candles("10^3 circles of 20,000 px", huge_circles_frame(), "<= 10"),
        peak_memory_row(),
        compare("1000 ticks + wide translucent grid vs default frame", size, grab(crowded_axes_frame(1000)),
                grab(candles_frame(1000)), "default axes, 1000 candles", repeat=repeat, goal="<= 100"),
    ]


if __name__ == "__main__":
    run_rows(rows, __doc__)
