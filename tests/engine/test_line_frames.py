"""Line frames pinned byte for byte, each stored as a picture under
tests/references/lines/: dense lines (many points to a pixel column) and
sparse ones, gaps, widths, translucency, anti-aliasing, x limits, dates and
category labels, points outside the pane.

The data comes from integer hashing and dyadic steps, so it is the same on
every machine and numpy version."""

import datetime as dt

import numpy as np
import pytest
from helpers import frame_pixels, hashed

import quintarel

BLUE = [0.2, 0.3, 0.8, 1.0]


def chart(width=240, height=160, **kwargs):
    return quintarel.Plotter(width, height, width_margin_size=10, height_margin_size=8, **kwargs)


def walk(n, seed=1):
    """A random walk, exact in float64 before the float32 cast."""
    return (2000.0 + np.cumsum((hashed(n, seed) - 2**23) / 2**22)).astype(np.float32)


def zigzag(n, period=50):
    """Steep climbs and falls with a little noise: segments far taller than a pixel."""
    phase = np.abs(np.arange(n) % period - period // 2)
    return (phase * 4.0 + hashed(n, 3) / 2**22).astype(np.float32)


def steps(n, every=997):
    """Flat runs with jumps: columns that hold one value and columns that hold a jump."""
    levels = (hashed(n // every + 1, 5) % 64).astype(np.float64)
    return np.repeat(levels, every)[:n].astype(np.float32)


def half_pixels(n, seed=7):
    """A walk on a grid of 1/16 folded into 0..9: in the y range fitted to it,
    0 - 0.45 to 9 + 0.45 over a pane 144 pixels high, every 16th step of the
    grid lies on a pixel edge or a pixel's centre, and the steps in between
    fall near them."""
    t = np.cumsum(hashed(n, seed) % 3 - 1) + 72
    return ((144 - np.abs(t % 288 - 144)) / 16.0).astype(np.float32)


def gaps(y, every, seed=3):
    """NaN, +inf and -inf at different places."""
    picks = np.flatnonzero(hashed(y.size, seed) % every == 0)
    y[picks[0::3]] = np.nan
    y[picks[1::3]] = np.inf
    y[picks[2::3]] = -np.inf
    return y


def line(y, *dates, plotter=None, **style):
    p = plotter or chart()
    p.line(y, *dates, **style)
    return p, [y, *dates]


def limited(y, lo, hi, *dates, **style):
    p, kept = line(y, *dates, **style)
    p.set_x_limits(lo, hi)
    return p, kept


def y_limited(y, lo, hi, **style):
    p, kept = line(y, **style)
    p.set_y_limits(lo, hi)
    return p, kept


def lone_points(n):
    y = walk(n)
    y[1::2] = np.nan  # every finite point between two gaps
    return y


def edge_gaps(n):
    y = walk(n)
    y[[0, 1, n - 1, 999, 1000, 3001]] = [np.nan, np.inf, -np.inf, np.nan, np.nan, np.inf]
    return y


def blocks(n):
    y = walk(n)
    for start in range(500, n, 9000):
        y[start:start + 2500] = np.nan
    return y


def hours(n, repeat=1):
    start = dt.datetime(2024, 3, 1)
    return quintarel.DatetimeVector([start + dt.timedelta(hours=i // repeat) for i in range(n)])


def labels(n, repeat=1):
    return quintarel.StringVector([f"k{i // repeat}" for i in range(n)])


def crossing_translucent():
    p, kept = line(walk(30_000), color=[0.9, 0.1, 0.1, 0.4], width=4.0)
    more = walk(30_000, seed=8)
    p.line(more, color=[0.1, 0.1, 0.9, 0.4], width=2.0)
    return p, kept + [more]


def outside_far():
    y = walk(20_000)
    y[::501] = np.float32(3e38)
    y[250::501] = np.float32(-3e38)
    return y_limited(y, 1990.0, 2010.0)


def pinned():
    p, (y,) = line(walk(50_000))
    p._grab_frame_buffer()
    p.pin_y_axis(True)
    y[::13] += np.float32(40.0)  # beyond the pinned range: clipped, not refitted
    return p, [y]


def with_candles():
    p, kept = line(walk(5000, seed=2) - np.float32(3.0), width=1.5)
    o = walk(5000, seed=2)
    p.candlestick(o, o + np.float32(2.0), o - np.float32(2.0), o + np.float32(0.5))
    return p, kept + [o]


LINES = [
    pytest.param(lambda: line(walk(100_000)), id="dense-walk"),
    pytest.param(lambda: line(zigzag(30_000), color=BLUE), id="dense-zigzag"),
    pytest.param(lambda: line(steps(60_000), color=BLUE, width=2.0), id="dense-steps"),
    pytest.param(lambda: line(walk(220)), id="one-point-per-column"),
    pytest.param(lambda: line(walk(223)), id="just-over-one-point-per-column"),
    pytest.param(lambda: line(walk(439), width=1.0), id="two-points-per-column"),
    pytest.param(lambda: line(walk(40), color=BLUE, width=1.0), id="sparse-walk"),
    pytest.param(lambda: line(zigzag(90, period=6), width=2.0), id="sparse-steep"),
    pytest.param(lambda: line(walk(3)), id="three-points"),
    pytest.param(lambda: line(walk(1)), id="one-point"),
    pytest.param(lambda: line(walk(1), width=5.0, color=BLUE), id="one-point-wide"),
    pytest.param(lambda: line(half_pixels(40_000), width=1.0), id="half-pixels-dense"),
    pytest.param(lambda: line(half_pixels(150), width=1.0), id="half-pixels-sparse"),
    pytest.param(lambda: y_limited(half_pixels(40_000), 0.0, 9.0, width=1.0), id="half-pixels-fixed-range"),
    pytest.param(lambda: line(half_pixels(40_000), width=2.0, color=BLUE, plotter=chart(anti_aliasing_samples=2)),
                 id="half-pixels-dense-aa2"),
    pytest.param(lambda: line(gaps(walk(100_000), 37)), id="gaps-dense"),
    pytest.param(lambda: line(gaps(walk(100_000), 5000), width=2.0), id="gaps-dense-few"),
    pytest.param(lambda: line(gaps(walk(60), 5), width=1.0), id="gaps-sparse"),
    pytest.param(lambda: line(blocks(60_000)), id="gaps-long-runs"),
    pytest.param(lambda: line(lone_points(200), width=3.0), id="gaps-lone-points-sparse"),
    pytest.param(lambda: line(lone_points(20_000)), id="gaps-lone-points-dense"),
    pytest.param(lambda: limited(edge_gaps(5000), 1000, 3000), id="gaps-at-the-view-edges"),
    pytest.param(lambda: line(np.full(1000, np.nan, np.float32)), id="gaps-everywhere"),
    *(
        pytest.param(lambda w=w: line(walk(50_000), width=w, color=BLUE), id=f"width-{w}-dense")
        for w in (0.3, 1.0, 2.5, 6.0, 40.0)
    ),
    pytest.param(lambda: line(walk(30), width=3.0), id="width-3.0-sparse"),
    pytest.param(lambda: line(walk(50_000), width=0.0), id="width-0-dense"),
    pytest.param(lambda: line(walk(50_000), width=3.0, color=[0.1, 0.5, 0.2, 0.35]), id="translucent-dense"),
    pytest.param(lambda: line(walk(50), width=6.0, color=[0.1, 0.5, 0.2, 0.5]), id="translucent-sparse"),
    pytest.param(crossing_translucent, id="translucent-crossing"),
    pytest.param(lambda: line(walk(100_000), plotter=chart(anti_aliasing_samples=2)), id="aa2-dense"),
    pytest.param(lambda: line(walk(80), width=1.5, plotter=chart(anti_aliasing_samples=3)), id="aa3-sparse"),
    pytest.param(lambda: line(gaps(walk(60_000), 41), width=0.6, plotter=chart(anti_aliasing_samples=4)),
                 id="aa4-gaps-thin"),
    pytest.param(lambda: limited(walk(100_000), 40_000, 60_000), id="x-limits-inside-dense"),
    pytest.param(lambda: limited(walk(10_000), 4000, 4100, width=1.0), id="x-limits-inside-sparse"),
    pytest.param(lambda: limited(walk(10_000), 4000, 4000, width=3.0), id="x-limits-one-position"),
    pytest.param(lambda: limited(walk(10_000), -3000, 14_000), id="x-limits-beyond-the-data"),
    pytest.param(lambda: limited(walk(10_000), 9950, 12_000, width=1.0), id="x-limits-past-the-end"),
    pytest.param(lambda: limited(walk(1000), -2 * 10**9, 2 * 10**9, width=1.0), id="x-limits-vast"),
    pytest.param(lambda: limited(walk(20_000), -5, 20_000 + 3), id="x-limits-few-positions-beyond"),
    pytest.param(lambda: line(walk(30_000), hours(30_000)), id="dates-dense"),
    pytest.param(lambda: limited(walk(30_000), dt.datetime(2024, 4, 2), dt.datetime(2024, 4, 9, 7, 30),
                                 hours(30_000)), id="dates-limited"),
    pytest.param(lambda: line(walk(600), hours(600, repeat=2), width=1.0), id="dates-repeated"),
    pytest.param(lambda: line(walk(30_000), hours(20_000)), id="dates-fewer-than-values"),
    pytest.param(lambda: limited(walk(5000), "k1200", "k1900", labels(5000), width=1.0), id="labels-limited"),
    pytest.param(lambda: limited(walk(5000), "k300", "k700", labels(5000, repeat=3)), id="labels-repeated"),
    pytest.param(lambda: y_limited(walk(30_000), 1990.0, 2005.0), id="outside-the-pane-dense"),
    pytest.param(lambda: y_limited(walk(60), 1999.0, 2001.0, width=2.0), id="outside-the-pane-sparse"),
    pytest.param(lambda: y_limited(walk(30_000), 2500.0, 2600.0), id="all-above-the-pane"),
    pytest.param(outside_far, id="outside-the-pane-far"),
    pytest.param(pinned, id="y-pinned-values-beyond"),
    pytest.param(with_candles, id="over-candles"),
]


@pytest.mark.parametrize("build", LINES)
def test_line_frame_is_unchanged(request, reference, build):
    plotter, _kept = build()
    reference(f"lines/{request.node.callspec.id}", plotter)


def line_rows(values, positions, column):
    """The rows a black line of width 1 covers in a frame column, over a y
    range of 0 to 9 on a pane 144 pixels high: values on a grid of 1/16 lie
    on whole pixels, a width's half away from a rounding."""
    p = chart()
    p.line(np.array(values, np.float32), width=1.0, color=[0.0, 0.0, 0.0, 1.0])
    p.set_y_limits(0.0, 9.0)
    p.set_x_limits(0, positions - 1)
    p.set_y_axis_settings(show_gridline=False)
    p.set_x_axis_settings(show_gridline=False)
    frame, width, height = p._grab_frame_buffer()
    return np.flatnonzero(frame_pixels(frame, width, height)[:, column, 0] == 0)


# Segments whose slope times their width comes out a rounding error short of
# their rise: the columns named hold the segment's end (the second, when its
# point lies on a column edge), where a line that stops at the point and a
# flat line through it must reach the same row.
@pytest.mark.parametrize(
    ("a", "b", "positions", "columns"),
    [
        pytest.param(1, 126, 4, [92], id="rising"),
        pytest.param(140, 28, 4, [92], id="falling"),
        pytest.param(3, 91, 3, [119, 120], id="rising-to-a-column-edge"),
        pytest.param(103, 28, 3, [119, 120], id="falling-to-a-column-edge"),
    ],
)
def test_a_line_reaches_its_end_at_the_points_own_height(a, b, positions, columns):
    for column in columns:
        climb = line_rows([a / 16, b / 16], positions, column)
        flat = line_rows([b / 16, b / 16], positions, column)
        assert flat.size == 1
        end = climb.min() if b > a else climb.max()
        assert end == flat[0]
