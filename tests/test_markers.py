"""Scatter markers: a lone marker centred on a pixel's centre draws the
pixels stored in lone_marker_pixels.json."""

import json
import pathlib

import numpy as np
import pytest

import quintarel

SHAPES = ["circle", "triangle_up", "triangle_down", "cross"]
LONE = json.loads((pathlib.Path(__file__).parent / "lone_marker_pixels.json").read_text())
TAG = (255, 0, 255, 255)  # a colour no grid line or axis has


def lone_marker_pixels(shape, size):
    """The pixels (row, column) of a lone opaque marker of `size` frame pixels
    centred on the centre of pixel (S/2, S/2) of an S x S pane that fills its
    frame, counted from that pixel."""
    side = 256
    while side < size + 16:
        side *= 2
    p = quintarel.Plotter(side, side, width_margin_size=0, height_margin_size=0)
    half = side // 2
    x = np.array([0, half, side - 1], dtype=np.int32)
    y = np.array([np.nan, side - half - 0.5, np.nan], dtype=np.float32)
    p.scatter(x, y, shape=shape, color=[1.0, 0.0, 1.0, 1.0], fixed_size=False, marker_size_free=size)
    p.set_x_limits(0, side - 1)
    p.set_y_limits(0.0, float(side))
    frame, width, height = p._grab_frame_buffer()
    tagged = np.all(np.asarray(frame).reshape(height, width, 4) == TAG, axis=2)
    rows, columns = np.nonzero(tagged)
    return rows - half, columns - half


def runs(rows, columns):
    """Pixels as [row, first column, column past the last] runs, in order."""
    out = []
    for r, c in sorted(zip(rows.tolist(), columns.tolist())):
        if out and out[-1][0] == r and out[-1][2] == c:
            out[-1][2] += 1
        else:
            out.append([r, c, c + 1])
    return out


@pytest.mark.parametrize("key", [pytest.param(key, id=key.replace(" ", "-")) for key in LONE])
def test_a_lone_marker_on_a_pixel_centre_draws_the_pixels_it_drew_before(key):
    shape, size = key.split()
    assert runs(*lone_marker_pixels(shape, float(size))) == LONE[key]
