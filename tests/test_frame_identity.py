"""Frames that must stay byte for byte what they are: dense scatter clouds and
tick and grid settings, ordinary and extreme. The digests were taken from
frames drawn one shape run at a time, one marker and one line after another,
so they pin faster drawing to the same pixels."""

import datetime as dt
import itertools

import mirovanta_journal
import numpy as np
import pytest
from helpers import hashed_frame

import quintarel

SHAPES = ["circle", "triangle_up", "triangle_down", "cross"]
SIZES = {  # keyword arguments of scatter
    "one-pixel": {"fixed_size": False, "marker_size_free": 1.0},
    "under-1.5": {"fixed_size": False, "marker_size_free": 1.4},
    "3px": {"fixed_size": False, "marker_size_free": 3.0},
    "10.5px": {"fixed_size": False, "marker_size_free": 10.5},
    "fixed-default": {},
    "fixed-large": {"fixed_size": True, "marker_size_fixed": 0.15},
}
ALPHAS = {"opaque": 1.0, "translucent": 0.4}


def digest(plotter, *cell):
    _, width, height, sha256 = hashed_frame(plotter, *cell)
    return sha256[:32] + f"/{width}x{height}"


def cloud(n, seed, spread=40):
    """Overlapping markers around a few centres, some off the pane, some NaN."""
    rng = np.random.default_rng(seed)
    x = rng.integers(-5, spread + 5, n).astype(np.int32)
    y = (rng.normal(0, 1, n) + rng.integers(0, 3, n)).astype(np.float32)
    y[::97] = np.nan
    y[::89] = np.inf
    y[1::53] = 9.0  # above the fixed y range: clipped at the top edge
    return x, y


def scatter_frame(shape, size, alpha):
    p = quintarel.Plotter(160, 120, width_margin_size=10, height_margin_size=8)
    x, y = cloud(600, seed=1)
    p.scatter(x, y, shape=shape, color=[0.9, 0.2, 0.1, alpha], **SIZES[size])
    p.set_x_limits(0, 40)
    p.set_y_limits(-2.5, 4.5)
    return digest(p)


EDGE_SIZES = {  # crosses of 5 and 6 pixels have thickness 1: their runs end on half pixels
    "5px": {"fixed_size": False, "marker_size_free": 5.0},
    "6px": {"fixed_size": False, "marker_size_free": 6.0},
    "10.5px": {"fixed_size": False, "marker_size_free": 10.5},
    "fixed-default": {},
}


def pixel_edges_frame(size):
    """Crosses centred on pixel edges and half pixels: y values on a grid of
    1/32 over a y range of 16, 64 x positions over a pane 256 wide."""
    p = quintarel.Plotter(264, 136, width_margin_size=4, height_margin_size=4)
    rng = np.random.default_rng(6)
    x = rng.integers(0, 64, 3000).astype(np.int32)
    y = (rng.integers(-256, 257, 3000) / 32.0).astype(np.float32)
    p.scatter(x, y, **EDGE_SIZES[size])
    p.set_x_limits(0, 63)
    p.set_y_limits(-8.0, 8.0)
    return digest(p)


def layered_frame(kind):
    """Series over series, and the ways an x reaches a marker."""
    p = quintarel.Plotter(200, 150, anti_aliasing_samples=2 if kind == "supersampled" else 1)
    x, y = cloud(20000, seed=2, spread=300)
    order = np.argsort(x, kind="stable")
    if kind == "cell-grab":  # the frame of one subplot, the markers of both
        p = quintarel.Plotter(400, 150, width_margin_size=20)
        p.add_subplot(0, 0, 1, 1)
        p.add_subplot(0, 1, 1, 1)
        p.scatter(x, y, shape="triangle_down")
        p.set_active_subplot(0, 1)
        p.scatter(x, y, shape="circle", fixed_size=False, marker_size_free=12.0)
        return digest(p, 0, 1)
    if kind == "sorted-dense":  # positions in order, as a time series has them
        p.scatter(x[order], y[order])
    elif kind == "duplicates":
        p.scatter(np.repeat(x[:50], 400), np.repeat(y[:50], 400), color=[0, 0, 0, 1])
    elif kind == "labels":
        labels = [f"k{i}" for i in range(60)]
        p.line(np.linspace(0, 2, 60).astype(np.float32), quintarel.StringVector(labels))
        p.scatter(quintarel.StringVector([labels[i % 60] for i in range(3000)]), y[:3000], shape="circle")
    elif kind == "dates":  # some dates between the candles' and some beyond them
        hours = [dt.datetime(2024, 1, 1) + dt.timedelta(hours=2 * i) for i in range(80)]
        close = np.cumsum(np.random.default_rng(4).normal(0, 0.3, 80)).astype(np.float32)
        p.candlestick(close, close + 1, close - 1, close + 0.2, quintarel.DatetimeVector(hours))
        at = [dt.datetime(2024, 1, 1) + dt.timedelta(hours=int(h)) for h in (x[:4000] % 170)]
        p.scatter(quintarel.DatetimeVector(at), y[:4000] - 1, shape="cross")
        p.scatter(quintarel.DatetimeVector(at[::7]), y[:4000:7], color=[0.1, 0.6, 0.2, 0.5])
        p.set_x_limits(10, 70)
    else:
        p.scatter(x, y, shape="circle", color=[0.1, 0.6, 0.2, 0.5])
        p.scatter(x[::3], y[::3] + 0.5, shape="triangle_up")
        p.scatter(x[::5], y[::5] - 0.5, shape="cross", color=[0.2, 0.2, 0.9, 1.0], fixed_size=False,
                  marker_size_free=1.0)
    return digest(p)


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


LAYERED = ["sorted-dense", "duplicates", "labels", "dates", "series-over-series", "supersampled", "cell-grab"]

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

# taken from the frames drawn before markers, grid lines and tick marks were
# batched; the pixel-edge rows from the batched drawing those rows vouch for,
# before a cross's runs were stepped from row to row
EXPECTED = {
    "pixel-edges-5px": "7a0afb90d6f8d82e2cda22ee287f0c4d/264x136",
    "pixel-edges-6px": "44503c63c999f0012789e934c76f87ee/264x136",
    "pixel-edges-10.5px": "6f9a0c18f73064f3d653b2ec622deff7/264x136",
    "pixel-edges-fixed-default": "b434a5f6204149e811673e16aa5e7cba/264x136",
    "scatter-circle-one-pixel-opaque": "6dfece174503ad6f01c2b6d8334d64b0/160x120",
    "scatter-circle-one-pixel-translucent": "d9fa5fa35f316b8f402741e2b02824d6/160x120",
    "scatter-circle-under-1.5-opaque": "6dfece174503ad6f01c2b6d8334d64b0/160x120",
    "scatter-circle-under-1.5-translucent": "d9fa5fa35f316b8f402741e2b02824d6/160x120",
    "scatter-circle-3px-opaque": "f9b62427340265114f751cdfb1b29d79/160x120",
    "scatter-circle-3px-translucent": "c1df2656007aed348769ac892a8a3808/160x120",
    "scatter-circle-10.5px-opaque": "3c753364aac9a88aa54bf1be1f4b8d42/160x120",
    "scatter-circle-10.5px-translucent": "6167a6632bd292b765071f974844dfef/160x120",
    "scatter-circle-fixed-default-opaque": "3066f6afc2d3a8e22d6a7da72d350680/160x120",
    "scatter-circle-fixed-default-translucent": "1f1e780cfe61b856ca18d6482d811a85/160x120",
    "scatter-circle-fixed-large-opaque": "a5a12ccb33ac581e3863e770e5b7694e/160x120",
    "scatter-circle-fixed-large-translucent": "e10e11c7ac2de25089a580f28f84aab0/160x120",
    "scatter-triangle_up-one-pixel-opaque": "6dfece174503ad6f01c2b6d8334d64b0/160x120",
    "scatter-triangle_up-one-pixel-translucent": "d9fa5fa35f316b8f402741e2b02824d6/160x120",
    "scatter-triangle_up-under-1.5-opaque": "6dfece174503ad6f01c2b6d8334d64b0/160x120",
    "scatter-triangle_up-under-1.5-translucent": "d9fa5fa35f316b8f402741e2b02824d6/160x120",
    "scatter-triangle_up-3px-opaque": "5fae4736e0d9c650514d370e4771efa4/160x120",
    "scatter-triangle_up-3px-translucent": "184f08d7a9ca4c6d77ccb855c07aeede/160x120",
    "scatter-triangle_up-10.5px-opaque": "61a5603c30f735017439b1a225bd7752/160x120",
    "scatter-triangle_up-10.5px-translucent": "07667f25950a90bf1a9160ab31054fe8/160x120",
    "scatter-triangle_up-fixed-default-opaque": "c94e19aff7e6279784870405a5598fba/160x120",
    "scatter-triangle_up-fixed-default-translucent": "ab847485d10f173c19d487d74da6cda0/160x120",
    "scatter-triangle_up-fixed-large-opaque": "8947dc4fea76d4066630104acd50e8e8/160x120",
    "scatter-triangle_up-fixed-large-translucent": "85672a7acfaa423cbd088bdd700d9ba6/160x120",
    "scatter-triangle_down-one-pixel-opaque": "6dfece174503ad6f01c2b6d8334d64b0/160x120",
    "scatter-triangle_down-one-pixel-translucent": "d9fa5fa35f316b8f402741e2b02824d6/160x120",
    "scatter-triangle_down-under-1.5-opaque": "6dfece174503ad6f01c2b6d8334d64b0/160x120",
    "scatter-triangle_down-under-1.5-translucent": "d9fa5fa35f316b8f402741e2b02824d6/160x120",
    "scatter-triangle_down-3px-opaque": "0a54fdb6d428582f524bfcdb0af27cf0/160x120",
    "scatter-triangle_down-3px-translucent": "98e3e83c72d98563e1e116c5caff74d2/160x120",
    "scatter-triangle_down-10.5px-opaque": "85fb35cd7e269ed438f06227a65d3b73/160x120",
    "scatter-triangle_down-10.5px-translucent": "f0f89faa142eeb4f7c86f2f0c371d06e/160x120",
    "scatter-triangle_down-fixed-default-opaque": "3c3ecc9c0bb7421005a9df49c97e62b5/160x120",
    "scatter-triangle_down-fixed-default-translucent": "15f5f912ae9138f759ae363a0418f362/160x120",
    "scatter-triangle_down-fixed-large-opaque": "7d9f6692bde0ec16c62d26b6b6bcb1fe/160x120",
    "scatter-triangle_down-fixed-large-translucent": "d536ce5a45a02e6432e644c81ab0b2d1/160x120",
    "scatter-cross-one-pixel-opaque": "6dfece174503ad6f01c2b6d8334d64b0/160x120",
    "scatter-cross-one-pixel-translucent": "d9fa5fa35f316b8f402741e2b02824d6/160x120",
    "scatter-cross-under-1.5-opaque": "6dfece174503ad6f01c2b6d8334d64b0/160x120",
    "scatter-cross-under-1.5-translucent": "d9fa5fa35f316b8f402741e2b02824d6/160x120",
    "scatter-cross-3px-opaque": "110500a275931783cedb2586f88843a8/160x120",
    "scatter-cross-3px-translucent": "14058f8e348d2d1e2c6ff2303afb8ba0/160x120",
    "scatter-cross-10.5px-opaque": "6948c2448a53fa0b53be22ac10cf6c0e/160x120",
    "scatter-cross-10.5px-translucent": "d7ea48eca1dc01ae2934a44e4f37793b/160x120",
    "scatter-cross-fixed-default-opaque": "f0a0bf49a4749f07c9ca77f4540fcf63/160x120",
    "scatter-cross-fixed-default-translucent": "d063c82c7c7044d262fdd4c6e9e5108b/160x120",
    "scatter-cross-fixed-large-opaque": "8e4cdaa752fcc2163fce3b69335a6112/160x120",
    "scatter-cross-fixed-large-translucent": "03376fabe9c4e1755ba9ca7a19c16794/160x120",
    "layered-sorted-dense": "75bd1d1719e202e2239910dc14d81e42/200x150",
    "layered-duplicates": "b1cb45742c65896450218004bfb8cf75/200x150",
    "layered-labels": "926b820083aa7a16031b1ca61bbb1158/200x150",
    "layered-dates": "6d421c24911833837648463f2b591df9/200x150",
    "layered-series-over-series": "df8e7b7d9d8fd4db7d9f277cd946eaba/200x150",
    "layered-supersampled": "7bf7f9f0e0375a39434b25f83cb744d6/200x150",
    "layered-cell-grab": "74d4fcc0767f01b87e0392ca504599c5/200x150",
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


@pytest.fixture(params=[True, False], ids=["lanes", "no-lanes"])
def lanes(request):
    """The engine's loops in CPU lanes on, and off: both draw the same."""
    mirovanta_journal.set_lanes(request.param)
    yield
    mirovanta_journal.set_lanes(True)


@pytest.mark.parametrize(
    ("shape", "size", "alpha"),
    [pytest.param(*case, id="-".join(case)) for case in itertools.product(SHAPES, SIZES, ALPHAS)],
)
def test_scatter_frames_are_unchanged(lanes, shape, size, alpha):
    assert scatter_frame(shape, size, ALPHAS[alpha]) == EXPECTED[f"scatter-{shape}-{size}-{alpha}"]


@pytest.mark.parametrize("size", EDGE_SIZES)
def test_markers_on_pixel_edges_are_unchanged(lanes, size):
    assert pixel_edges_frame(size) == EXPECTED[f"pixel-edges-{size}"]


@pytest.mark.parametrize("kind", LAYERED)
def test_layered_scatter_frames_are_unchanged(lanes, kind):
    assert layered_frame(kind) == EXPECTED[f"layered-{kind}"]


@pytest.mark.parametrize("name", list(GRIDS))
def test_tick_and_grid_frames_are_unchanged(name):
    settings, x_settings, plotter = GRIDS[name]
    assert grid_frame(settings, x_settings, **plotter) == EXPECTED[f"grid-{name}"]


def all_digests():
    """The table above, as the engine draws it now."""
    out = {}
    for shape, size, alpha in itertools.product(SHAPES, SIZES, ALPHAS):
        out[f"scatter-{shape}-{size}-{alpha}"] = scatter_frame(shape, size, ALPHAS[alpha])
    for size in EDGE_SIZES:
        out[f"pixel-edges-{size}"] = pixel_edges_frame(size)
    for kind in LAYERED:
        out[f"layered-{kind}"] = layered_frame(kind)
    for name, (settings, x_settings, plotter) in GRIDS.items():
        out[f"grid-{name}"] = grid_frame(settings, x_settings, **plotter)
    return out
