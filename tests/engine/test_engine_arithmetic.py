"""Frames whose geometry meets degenerate or far-off numbers: panes without
width, pane weights near the largest double, markers far outside the y range.
Each case is drawn next to an ordinary chart that must give the same frame."""

import numpy as np
import pytest

import quintarel

CLOSE = np.array([3, 4, 2, 5, 4, 6, 5, 7], dtype=np.float32)


def frame(plotter):
    data, width, height = plotter._grab_frame_buffer()
    return data.reshape(height, width, 4)


def stacked(weights):
    """Candles over bars over a line, the panes weighted as given."""
    p = quintarel.Plotter(120, 400)
    p.candlestick(CLOSE - 1, CLOSE + 1, CLOSE - 2, CLOSE)
    p.add_linked_subplot(0.3)
    p.bar(CLOSE, linked_subplot_idx=1)
    p.add_linked_subplot(0.2)
    p.line(CLOSE, linked_subplot_idx=2)
    p.resize_linked_subplots(weights)
    return p


def candles(plotter):
    plotter.candlestick(CLOSE - 1, CLOSE + 1, CLOSE - 2, CLOSE)
    return plotter


def background(width, height, **kwargs):
    return quintarel.Plotter(width, height, **kwargs)


def zero_width_pane():
    p = candles(quintarel.Plotter(100, 60, width_margin_size=50))
    p.set_x_limits(-5, 3)
    return p


def cell_narrower_than_a_pixel():
    p = quintarel.Plotter(100, 60)
    p.add_subplot(0, 0, 1, 1)
    p.add_subplot(0, 499, 1, 1)  # 500 columns in 100 pixels
    p.set_x_limits(-5, 3)
    return candles(p)


def markers(y, size):
    p = quintarel.Plotter(200, 100)
    p.scatter(np.arange(len(y), dtype=np.int32), np.array(y, dtype=np.float32), fixed_size=False,
              marker_size_free=size)
    p.set_y_limits(0.0, 1.0)
    return p


@pytest.mark.parametrize(
    ("build", "reference"),
    [
        pytest.param(lambda: stacked([1e306, 1e306, 1e306]), lambda: stacked([1, 1, 1]), id="equal-weights-1e306"),
        pytest.param(lambda: stacked([1e307, 1e307, 1e307]), lambda: stacked([1, 1, 1]), id="equal-weights-1e307"),
        pytest.param(lambda: stacked([1.7e308] * 3), lambda: stacked([1, 1, 1]), id="equal-weights-near-max"),
        pytest.param(lambda: stacked([1e306, 3e306, 1e306]), lambda: stacked([1, 3, 1]), id="weights-1-3-1-huge"),
        pytest.param(lambda: stacked([1e308, 1e308, 1e-300]), lambda: stacked([1, 1, 0]), id="huge-beside-tiny"),
        pytest.param(zero_width_pane, lambda: background(100, 60, width_margin_size=50), id="zero-width-pane"),
        pytest.param(cell_narrower_than_a_pixel, lambda: background(100, 60), id="cell-narrower-than-a-pixel"),
        pytest.param(lambda: markers([0.5, 1e30, -1e30], 1.0), lambda: markers([0.5, np.nan, np.nan], 1.0),
                     id="one-pixel-markers-far-outside-y-range"),
        pytest.param(lambda: markers([0.5, 1e30, -1e30], 8.0), lambda: markers([0.5, np.nan, np.nan], 8.0),
                     id="markers-far-outside-y-range"),
    ],
)
def test_degenerate_geometry_draws_like_its_ordinary_twin(build, reference):
    assert np.array_equal(frame(build()), frame(reference()))
