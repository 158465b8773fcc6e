"""Frames that must stay byte for byte what they are: tick and grid settings,
ordinary and extreme. The digests were taken from frames drawn one line after
another, so they pin faster drawing to the same pixels."""

import numpy as np
import pytest
from helpers import hashed_frame

import quintarel


def digest(plotter, *cell):
    _, width, height, sha256 = hashed_frame(plotter, *cell)
    return sha256[:32] + f"/{width}x{height}"


def grid_frame(settings, x_settings=None, **plotter):
    p = quintarel.Plotter(300, 200, **plotter)
    n = 400
    close = np.cumsum(np.random.default_rng(3).normal(0, 1, n)).astype(np.float32)
    p.candlestick(close, close + 1, close - 1, close + 0.5)
    p.add_linked_subplot(0.3)
    p.bar(np.abs(close), linked_subplot_idx=1)
    p.set_y_axis_settings(**settings)
    p.set_x_axis_settings(**(settings if x_settings is None else x_settings))
    return digest(p)


GRAY = [0.2, 0.3, 0.4, 0.35]
GRIDS = {
    "default": ({}, None, {}),
    "dark-axis-right": ({}, None, {"color_mode": "dark", "axis_right": True}),
    "supersampled": ({"gridline_width": 1.0}, None, {"anti_aliasing_samples": 3}),
    "few-ticks": ({"min_num_ticks": 2, "max_num_ticks": 4, "init_num_ticks": 3}, None, {}),
    "many-ticks": ({"min_num_ticks": 20, "max_num_ticks": 40, "init_num_ticks": 30}, None, {}),
    "wide-grid": ({"gridline_width": 2.5, "gridline_color": GRAY}, None, {}),
    "opaque-grid": ({"gridline_width": 7.0, "gridline_color": [0.5, 0.5, 0.5, 1.0]}, None, {}),
    "ticks-shown": (
        {"show_ticks": True, "tick_linewidth": 3.0, "tick_size": 0.1, "axis_color": GRAY},
        {"show_ticks": True, "tick_linewidth": 0.5, "axis_linewidth": 4.0},
        {},
    ),
    "no-grid": ({"show_gridline": False}, {"show_gridline": False, "show_ticks": False}, {}),
    "1000-ticks-wide-translucent": (
        {"min_num_ticks": 1000, "max_num_ticks": 1000, "init_num_ticks": 1000, "gridline_width": 60.0,
         "gridline_color": GRAY, "show_ticks": True, "tick_linewidth": 40.0, "axis_color": GRAY},
        None,
        {},
    ),
    "1000-ticks-wider-than-pane": (
        {"min_num_ticks": 1000, "max_num_ticks": 1000, "init_num_ticks": 1000, "gridline_width": 5000.0,
         "gridline_color": [0.9, 0.1, 0.1, 0.02], "tick_size": 50.0},
        None,
        {},
    ),
}

# taken from the frames drawn before grid lines and tick marks were batched
EXPECTED = {
    "grid-default": "c5ae0672a45291303efed06ed328fe58/300x200",
    "grid-dark-axis-right": "640f1431caeb1e813be12a3d41c84d32/300x200",
    "grid-supersampled": "89e28199b7c1f9ee60fd8bd4f750e6fe/300x200",
    "grid-few-ticks": "5c28b5afd8360d67c030297560a2e231/300x200",
    "grid-many-ticks": "66af888d6e688b8c8b384ad67ee51611/300x200",
    "grid-wide-grid": "6e5d8de306f35a0b6cef916eddcdd544/300x200",
    "grid-opaque-grid": "2c238c0908c2296bf0e22756f44ef324/300x200",
    "grid-ticks-shown": "3dc9c0639bb9d55e07ae094de2b9746f/300x200",
    "grid-no-grid": "361073502e701419a086279cb0ae94ca/300x200",
    "grid-1000-ticks-wide-translucent": "e9830f24105367a389b50fea886d7f58/300x200",
    "grid-1000-ticks-wider-than-pane": "fa6f4c77443a603750873530e0d7c3ed/300x200",
}


@pytest.mark.parametrize("name", list(GRIDS))
def test_tick_and_grid_frames_are_unchanged(name):
    settings, x_settings, plotter = GRIDS[name]
    assert grid_frame(settings, x_settings, **plotter) == EXPECTED[f"grid-{name}"]


def all_digests():
    """The table above, as the engine draws it now."""
    out = {}
    for name, (settings, x_settings, plotter) in GRIDS.items():
        out[f"grid-{name}"] = grid_frame(settings, x_settings, **plotter)
    return out
