"""Frames pinned byte for byte: a table of charts, each frame stored as a
picture under tests/references/charts/.

The renderer's inner loops are tuned for speed; every such change must leave
the pixels exactly as they were. The data comes from integer hashing and
dyadic steps, so it is the same on every machine and numpy version. A picture
changes only when the engine draws differently: a deliberate change of the
drawing rewrites it (pytest --update-references), anything else is a fault.
"""

import datetime as dt

import numpy as np
import pytest
from helpers import hashed

import quintarel

UP = [0.1, 0.7, 0.3, 1.0]
DOWN = [0.9, 0.2, 0.2, 1.0]


def walk(n, seed=1):
    """Open, high, low, close of a random walk; exact in float64 before the float32 cast."""
    steps = (hashed(n, seed) - 2**23) / 2**22
    close = 2000.0 + np.cumsum(steps)
    open_ = np.concatenate([[2000.0], close[:-1]])
    high = np.maximum(open_, close) + hashed(n, seed + 7) / 2**24
    low = np.minimum(open_, close) - hashed(n, seed + 13) / 2**24
    return [a.astype(np.float32) for a in (open_, high, low, close)]


def volume(n, seed=5):
    return (hashed(n, seed) / 2**10 + 100.0).astype(np.float32)


def spoil(arrays, every, seed=3):
    """NaN, +inf and -inf scattered in every array at different places."""
    for k, a in enumerate(arrays):
        picks = np.flatnonzero(hashed(a.size, seed + k) % every == 0)
        a[picks[0::3]] = np.nan
        a[picks[1::3]] = np.inf
        a[picks[2::3]] = -np.inf
    return arrays


def malformed(arrays, seed=11):
    """Opens and closes outside their candle's high and low, highs below lows."""
    open_, high, low, close = arrays
    pick = hashed(open_.size, seed) % 5
    open_[pick == 0] += 9.0
    close[pick == 1] -= 9.0
    high[pick == 2], low[pick == 2] = low[pick == 2].copy(), high[pick == 2].copy()
    open_[pick == 3] = high[pick == 3] + 1.0
    close[pick == 3] = low[pick == 3] - 1.0
    return arrays


def chart(width=800, height=600, **kwargs):
    return quintarel.Plotter(width, height, **kwargs)


def candles_with_volume(n, width=800, height=600, **kwargs):
    p = chart(width, height, **kwargs)
    arrays = walk(n)
    p.candlestick(*arrays, up_color=UP, down_color=DOWN)
    p.add_linked_subplot(0.25)
    v = volume(n)
    p.bar(v, linked_subplot_idx=1)
    return p, arrays + [v]


def small(n, width, height, width_margin, height_margin):
    return candles_with_volume(
        n, width, height, width_margin_size=width_margin, height_margin_size=height_margin
    )


def on_background(n, colour, samples):
    p, arrays = candles_with_volume(n, 400, 300, anti_aliasing_samples=samples)
    p.set_background_color(colour)
    return p, arrays


def candles(arrays, width=800, height=600, **kwargs):
    p = chart(width, height)
    p.candlestick(*arrays, up_color=UP, down_color=DOWN, **kwargs)
    return p, arrays


def y_limited(lo, hi):
    p, arrays = candles(walk(5000))
    p.set_y_limits(lo, hi)
    return p, arrays


def pinned():
    p, arrays = candles(walk(3000))
    p._grab_frame_buffer()
    p.pin_y_axis(True)
    arrays[1][::7] += 50.0  # beyond the pinned range: clipped, not refitted
    arrays[2][::5] -= 50.0
    return p, arrays


def linked():
    p = chart()
    p.add_subplot(0, 0, 1, 1)
    p.add_subplot(0, 1, 1, 1)
    a = walk(4000, seed=2)
    p.candlestick(*a, up_color=UP, down_color=DOWN)
    p.set_active_subplot(0, 1)
    b = [x + np.float32(30.0) for x in walk(200, seed=9)]
    p.candlestick(*b, up_color=UP, down_color=DOWN)
    p.link_y_axes(True)
    return p, a + b


def two_subplots_cell():
    p, arrays = linked()
    p.link_y_axes(False)
    return p, arrays, (0, 1)


def subplot_grid():
    """Subplots of mixed widths over a grid whose cells do not divide the frame evenly; every
    seventh has a line. The subplot that widens the grid comes last."""
    p = chart(803, 599, width_margin_size=2, height_margin_size=1)
    rows, cols = 29, 41
    k = 0
    for r in range(rows - 2):
        c = 0
        while c < cols - 1:
            span = min(1 + (r + c) % 3, cols - 1 - c)
            p.add_subplot(r, c, 1, span)
            if k % 7 == 0:
                p.set_active_subplot(r, c)
                p.line(walk(40, seed=k)[3], width=1.0, color=[0.2, 0.3, 0.8, 1.0])
            c += span
            k += 1
    p.add_subplot(rows - 2, 0, 2, cols)
    p.set_active_subplot(rows - 1, 7)
    p.line(walk(500)[3], width=1.0)
    return p, []


def subplot_grid_cell():
    p, arrays = subplot_grid()
    return p, arrays, (13, 14)


def dated(order):
    """Candles on dates and scatter markers placed by date, the view limited by two dates; the
    dates in the given order."""
    n = 240
    start = dt.datetime(2024, 1, 1)
    hours = [start + dt.timedelta(hours=3 * i) for i in range(n)]
    if order == "duplicates":
        hours = [hours[i - i % 4] for i in range(n)]
    elif order == "reversed":
        hours = hours[::-1]
    elif order == "shuffled":
        hours = [hours[i] for i in hashed(n, 17).argsort(kind="stable")]
    elif order == "shuffled-duplicates":
        hours = [hours[i - i % 3] for i in hashed(n, 19).argsort(kind="stable")]
    p = chart()
    arrays = walk(n, seed=6)
    dates = quintarel.DatetimeVector(hours)
    p.candlestick(*arrays, dates, up_color=UP, down_color=DOWN)
    at = quintarel.DatetimeVector([start + dt.timedelta(hours=int(h)) for h in hashed(400, 23) % (3 * n)])
    p.scatter(at, walk(400, seed=8)[3], shape="circle", color=[0.1, 0.5, 0.9, 0.8])
    p.set_x_limits(start + dt.timedelta(hours=100), start + dt.timedelta(hours=3 * n - 150))
    return p, arrays + [dates, at]


def x_limited(lo, hi, n=10_000):
    p, arrays = candles(walk(n))
    p.set_x_limits(lo, hi)
    return p, arrays


def lines(n, width, every):
    p = chart()
    y = spoil([walk(n)[3]], every)
    p.line(y[0], width=width, color=[0.2, 0.2, 0.8, 1.0])
    p.line(walk(n, seed=4)[0] - np.float32(5.0), width=1.0)
    return p, y


def bars(n, min_value, every=None):
    p = chart()
    v = [volume(n) - np.float32(400.0)]
    if every:
        spoil(v, every)
    p.bar(v[0], min_value=min_value, width_ratio=0.7, color=[0.3, 0.3, 0.9, 0.8])
    return p, v


def live_update():
    """A chart whose arrays change in place between two grabs."""
    p, arrays = candles_with_volume(10_000)
    p._grab_frame_buffer()
    _, high, low, close, v = arrays
    close[-1] += 40.0
    high[-1] = max(high[-1], close[-1])
    low[-300:] -= 3.0
    v[-1] *= 3.0
    return p, arrays


def mode(name, n):
    return candles(walk(n), mode=name, line_mode_linewidth=1.5)


def setup(build):
    """A chart, the arrays it reads (kept alive) and the cell to grab."""
    made = build()
    return made if len(made) == 3 else (*made, ())


CHARTS = [
    *(
        pytest.param(lambda n=n: candles_with_volume(n), id=f"candles-{n}-volume")
        for n in (100, 1000, 10_000, 100_000)
    ),
    pytest.param(lambda: candles_with_volume(300, anti_aliasing_samples=2), id="candles-300-aa2"),
    pytest.param(
        lambda: candles_with_volume(30_000, 400, 300, anti_aliasing_samples=4), id="candles-30000-aa4"
    ),
    pytest.param(lambda: candles_with_volume(500, color_mode="dark"), id="candles-500-dark"),
    pytest.param(lambda: on_background(300, [0.2, 0.4, 0.9, 0.5], 2), id="candles-300-aa2-translucent"),
    pytest.param(lambda: on_background(8000, [1.0, 1.0, 1.0, 0.0], 3), id="candles-8000-aa3-clear"),
    pytest.param(lambda: on_background(100, [0.5, 0.5, 0.5, 1.0], 1), id="candles-100-grey"),
    pytest.param(lambda: small(2000, 37, 23, 3, 2), id="candles-2000-small"),
    pytest.param(lambda: small(40, 5, 5, 1, 1), id="candles-40-tiny"),
    pytest.param(lambda: small(20_000, 160, 120, 0, 0), id="candles-20000-no-margins"),
    pytest.param(lambda: candles(spoil(walk(100_000), 97)), id="candles-100000-nan-inf"),
    pytest.param(lambda: candles(spoil(walk(5000), 3)), id="candles-5000-mostly-nan-inf"),
    pytest.param(lambda: candles(spoil(walk(300), 11)), id="candles-300-nan-inf"),
    pytest.param(lambda: candles(spoil(walk(2000), 1)), id="candles-all-nan-inf"),
    pytest.param(lambda: candles(malformed(walk(200))), id="candles-200-malformed"),
    pytest.param(lambda: candles(malformed(walk(50_000))), id="candles-50000-malformed"),
    pytest.param(
        lambda: candles(spoil(malformed(walk(20_000)), 13)), id="candles-20000-malformed-nan-inf"
    ),
    *(
        pytest.param(lambda m=m, n=n: mode(m, n), id=f"mode-{m}-{n}")
        for m in ("full", "no_caps", "body_only", "line_open", "line_close")
        for n in (120, 7000)
    ),
    pytest.param(lambda: lines(200, 2.5, 17), id="lines-200-nan-inf"),
    pytest.param(lambda: lines(60_000, 0.4, 101), id="lines-60000-nan-inf-thin"),
    pytest.param(lambda: bars(150, 0.0), id="bars-150-min-value"),
    pytest.param(lambda: bars(150, None, 9), id="bars-150-nan-inf"),
    pytest.param(lambda: bars(40_000, None, 31), id="bars-40000-nan-inf"),
    pytest.param(lambda: bars(40_000, -1000.0), id="bars-40000-min-value"),
    pytest.param(lambda: y_limited(1990.0, 2010.0), id="y-fixed-both"),
    pytest.param(lambda: y_limited(1950.0, None), id="y-fixed-lo"),
    pytest.param(lambda: y_limited(None, 2100.0), id="y-fixed-hi"),
    pytest.param(lambda: y_limited(1e6, None), id="y-fixed-lo-above-data"),
    pytest.param(pinned, id="y-pinned"),
    pytest.param(linked, id="y-linked"),
    pytest.param(two_subplots_cell, id="subplot-cell"),
    pytest.param(subplot_grid, id="subplot-grid"),
    pytest.param(subplot_grid_cell, id="subplot-grid-cell"),
    pytest.param(lambda: x_limited(1000, 3000), id="x-limits-narrow"),
    pytest.param(lambda: x_limited(9900, 9999), id="x-limits-wide"),
    pytest.param(lambda: x_limited(-500, 20_000), id="x-limits-beyond-data"),
    pytest.param(live_update, id="live-update"),
    *(
        pytest.param(lambda order=order: dated(order), id=f"dates-{order}")
        for order in ("sorted", "duplicates", "reversed", "shuffled", "shuffled-duplicates")
    ),
]

@pytest.mark.parametrize("build", CHARTS)
def test_frame_is_unchanged(request, reference, build):
    plotter, arrays, cell = setup(build)
    reference(f"charts/{request.node.callspec.id}", plotter, *cell)
