"""Scatter markers: every marker of a series has the same pixels, moved to the
pixel its centre lies in. A frame of many markers is checked against that
picture worked out here: opaque markers cover the union of one marker's
pixels moved to each centre, and a pixel under k translucent markers is the
background blended k times. One marker's pixels are those a lone marker
centred on a pixel's centre draws, the pixels stored in
lone_marker_pixels.json (taken from the drawing that varied with the centre's
sub-pixel phase)."""

import datetime as dt
import functools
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


# ---- the oracle ----

PANE = 64  # the pane's side in frame pixels: one x position and one y unit a pixel
MARGIN = 6
WHITE = np.array([255, 255, 255, 255], dtype=np.int64)
TRANSLUCENT = [1.0, 0.2, 0.6, 0.4]  # as bytes (255, 51, 153, 102)
OPAQUE = [0.1, 0.6, 0.3, 1.0]


def byte(component):
    """A colour component as the engine takes it: rounded half away from zero."""
    return int(np.floor(np.float32(component) * np.float32(255) + 0.5))


def div255(v):
    return (v + 128 + ((v + 128) >> 8)) >> 8


def blended(color, times):
    """White blended `times` times with `color`, one blend after another, as
    the engine blends."""
    r, g, b, a = (byte(c) for c in color)
    keep = 255 - a
    p = [255, 255, 255, 255]
    for _ in range(times):
        p = [div255(r * a + p[0] * keep), div255(g * a + p[1] * keep), div255(b * a + p[2] * keep),
             a + div255(p[3] * keep)]
    return p


def averaged(canvas, factor):
    """The canvas averaged down by `factor` along each axis, as the engine
    averages a supersampled frame."""
    if factor == 1:
        return canvas
    h, w = canvas.shape[0] // factor, canvas.shape[1] // factor
    blocks = canvas.reshape(h, factor, w, factor, 4).transpose(0, 2, 1, 3, 4).reshape(h, w, -1, 4)
    alpha = blocks[..., 3].sum(axis=2)
    colour = (blocks[..., :3] * blocks[..., 3:4]).sum(axis=2)
    out = np.zeros((h, w, 4), dtype=np.int64)
    safe = np.maximum(alpha, 1)
    out[..., :3] = np.where(alpha[..., None] > 0, (colour + safe[..., None] // 2) // safe[..., None], 0)
    samples = factor * factor
    out[..., 3] = (alpha + samples // 2) // samples
    uniform = np.all(blocks == blocks[:, :, :1], axis=(2, 3))
    out[uniform] = np.where(blocks[uniform][:, 0, 3:4] != 0, blocks[uniform][:, 0], 0)
    return out


@functools.lru_cache(maxsize=None)
def sprite(shape, canvas_size):
    return lone_marker_pixels(shape, canvas_size)


def centres_of(placement, reach, factor, rng):
    """Centres as (x position, canvas row within the pane, sub-pixel phase)."""
    rows = PANE * factor
    count = 40
    x = rng.integers(0, PANE, count)
    phase = rng.choice([0.0, 0.25, 0.5, 0.75], count)
    if placement == "inside":
        y = rng.integers(0, rows, count)
    elif placement == "clip-edges":
        x = np.concatenate([[0, PANE - 1, 0, PANE - 1], x[:18], rng.choice([0, PANE - 1], 18)])
        y = np.concatenate([[0, 0, rows - 1, rows - 1], rng.choice([0, rows - 1], 18), rng.integers(0, rows, 18)])
    elif placement == "outside-reaching-in":
        outside = rng.integers(1, reach + 2, count)
        y = np.where(np.arange(count) % 2 == 0, -outside, rows - 1 + outside)
    elif placement == "same-pixel":  # markers at different places within one pixel
        x, y = np.full(7, 20), np.full(7, 30 * factor)
        phase = np.array([0.0, 0.25, 0.5, 0.75, 0.1, 0.9, 0.5])
    else:  # "crowd": more markers than the engine takes in at once, on a few pixels
        count = 5000
        x, y = rng.choice([3, 20, 40, 61], count), rng.choice([2, 30 * factor, rows - 3], count)
        phase = rng.choice([0.0, 0.25, 0.5, 0.75], count)
    return x, y, phase


def drawn(shape, size, color, factor, x, rows, phase):
    side = PANE + 2 * MARGIN
    p = quintarel.Plotter(side, side, width_margin_size=MARGIN, height_margin_size=MARGIN,
                          anti_aliasing_samples=factor)
    for axis in (p.set_x_axis_settings, p.set_y_axis_settings):
        axis(show_gridline=False, show_ticks=False, axis_linewidth=0.0)
    # a value v has canvas row (PANE - v) * factor within the pane; the
    # markers at positions 0 and PANE - 1 without a value hold the x view
    values = (PANE - (rows + phase) / factor).astype(np.float32)
    p.scatter(np.concatenate([[0, PANE - 1], x]).astype(np.int32),
              np.concatenate([[np.nan, np.nan], values]).astype(np.float32),
              shape=shape, color=color, fixed_size=False, marker_size_free=size)
    p.set_x_limits(0, PANE - 1)
    p.set_y_limits(0.0, float(PANE))
    frame, width, height = p._grab_frame_buffer()
    return np.asarray(frame).reshape(height, width, 4).astype(np.int64)


def expected(shape, size, color, factor, x, rows):
    side = (PANE + 2 * MARGIN) * factor
    pane = slice(MARGIN * factor, (MARGIN + PANE) * factor)
    counts = np.zeros((side, side), dtype=np.int64)
    dy, dx = sprite(shape, size * factor)
    centres, times = np.unique(np.stack([x, rows], axis=1), axis=0, return_counts=True)
    for (position, row), n in zip(centres.tolist(), times.tolist()):
        cx = MARGIN * factor + int(np.floor((position + 0.5) * factor))
        cy = MARGIN * factor + row
        ys, xs = cy + dy, cx + dx
        inside = (ys >= 0) & (ys < side) & (xs >= 0) & (xs < side)
        np.add.at(counts, (ys[inside], xs[inside]), n)
    clipped = np.zeros_like(counts)
    clipped[pane, pane] = counts[pane, pane]
    canvas = np.tile(WHITE, (side, side, 1))
    for times in np.unique(clipped[clipped > 0]).tolist():
        canvas[clipped == times] = blended(color, 1 if color[3] == 1.0 else times)
    return averaged(canvas, factor)


SIZES = {"one-pixel": 1.0, "3px": 3.0, "10.5px": 10.5, "17.3px": 17.3, "wider-than-pane": 100.0,
         "larger-than-frame": 300.0}
PLACEMENTS = ["inside", "clip-edges", "outside-reaching-in", "same-pixel", "crowd"]
CASES = [
    pytest.param(shape, size, alpha, factor, placement,
                 id=f"{shape}-{size}-{alpha}-{'aa' if factor > 1 else 'plain'}-{placement}")
    for shape in SHAPES
    for size in SIZES
    for alpha in ["opaque", "translucent"]
    for factor in [1, 2]
    for placement in PLACEMENTS
]


@pytest.mark.parametrize(("shape", "size", "alpha", "factor", "placement"), CASES)
def test_markers_draw_one_marker_moved_to_each_centre(shape, size, alpha, factor, placement):
    color = OPAQUE if alpha == "opaque" else TRANSLUCENT
    reach = int(SIZES[size] * factor) // 2 + 1
    x, rows, phase = centres_of(placement, reach, factor, np.random.default_rng(len(placement) * 7 + factor))
    frame = drawn(shape, SIZES[size], color, factor, x, rows, phase)
    want = expected(shape, SIZES[size], color, factor, x, rows)
    differ = np.argwhere(np.any(frame != want, axis=2))
    assert differ.size == 0, f"{len(differ)} pixels differ, first at (row, column) {differ[:5].tolist()}"


# ---- x as dates: matched to the pane's dates ----


def first_not_before(keys, t):
    """The engine's search for a date among the pane's dates: it halves them
    as a lower bound does, which defines its answer for dates in any order."""
    first, count = 0, len(keys)
    while count > 0:
        half = count // 2
        if keys[first + half] < t:
            first += half + 1
            count -= half + 1
        else:
            count = half
    return first


def pane_keys(order, n, seed):
    """Whole hours of the pane's dates, most of them repeated in the
    duplicate orders."""
    rng = np.random.default_rng(seed)
    if order == "sorted":
        return list(range(0, 2 * n, 2))
    if order == "clustered":  # bursts of a few hours, some repeated, hundreds of hours apart
        starts = np.cumsum(rng.integers(200, 800, n // 10))
        return sorted((starts[:, None] + rng.integers(0, 6, (n // 10, 10))).ravel().tolist())
    keys = sorted(rng.integers(0, n // 2 + 1, n).tolist())
    if order == "sorted-duplicates":
        return keys
    if order == "reversed-duplicates":
        return keys[::-1]
    return rng.permutation(keys).tolist()  # "shuffled-duplicates"


def marker_hours(keys, order, rng):
    """Every hour from before the first key to past the last, many twice, in
    the given order: "nearly-in-order" has a few far out of place, which the
    search must find behind as well as ahead."""
    hours = np.sort(np.concatenate([np.arange(-1, max(keys) + 2), rng.integers(0, max(keys) + 1, 300)]))
    if order == "random":
        return rng.permutation(hours)
    if order == "nearly-in-order":
        for i, j in rng.integers(0, len(hours), (3, 2)):
            hours[[i, j]] = hours[[j, i]]
    if order == "in-order-then-random":
        hours[len(hours) // 2:] = rng.permutation(hours[len(hours) // 2:])
    return hours


KEY_ORDERS = [
    pytest.param("sorted", 100, 0, id="sorted"),
    pytest.param("sorted-duplicates", 100, 1, id="sorted-duplicates"),
    pytest.param("clustered", 100, 2, id="clustered"),
    pytest.param("reversed-duplicates", 30, 1, id="reversed-duplicates"),
    # keys where a search halving in other steps finds other positions
    pytest.param("shuffled-duplicates", 7, 0, id="shuffled-duplicates-7"),
    pytest.param("shuffled-duplicates", 30, 1, id="shuffled-duplicates-30"),
    pytest.param("shuffled-duplicates", 100, 4, id="shuffled-duplicates-100"),
]


@pytest.mark.parametrize("markers", ["random", "in-order", "nearly-in-order", "in-order-then-random"])
@pytest.mark.parametrize(("order", "n", "seed"), KEY_ORDERS)
def test_markers_placed_by_dates_take_the_positions_the_date_search_finds(order, n, seed, markers):
    """The markers are drawn at the int positions the engine's search gives
    their dates; a date it does not find is not drawn."""
    start = dt.datetime(2024, 1, 1)
    keys = pane_keys(order, n, seed)
    rng = np.random.default_rng(seed + 100)
    hours = marker_hours(keys, markers, rng)
    y = rng.uniform(0.0, 1.0, len(hours)).astype(np.float32)
    found = [first_not_before(keys, t) for t in hours.tolist()]
    matched = np.array([i < len(keys) and keys[i] == t for i, t in zip(found, hours.tolist())])

    def frame(scatter):
        p = quintarel.Plotter(600, 200)
        p.line(np.full(n, 0.5, dtype=np.float32),
               quintarel.DatetimeVector([start + dt.timedelta(hours=k) for k in keys]))
        scatter(p)
        return np.asarray(p._grab_frame_buffer()[0])

    by_dates = frame(lambda p: p.scatter(
        quintarel.DatetimeVector([start + dt.timedelta(hours=int(h)) for h in hours]), y))
    by_positions = frame(lambda p: p.scatter(np.array(found, dtype=np.int32)[matched], y[matched]))
    assert np.array_equal(by_dates, by_positions)


def drawn_alike(pane_x, scatter_x, y, positions, limits=None):
    """Whether markers placed by `scatter_x` among the pane's labels or dates
    `pane_x` draw the frame that markers at the int `positions` draw (-1: not
    drawn)."""
    def frame(scatter):
        p = quintarel.Plotter(600, 200)
        p.line(np.full(len(pane_x), 0.5, dtype=np.float32), pane_x)
        scatter(p)
        if limits:
            p.set_x_limits(*limits)
        return np.asarray(p._grab_frame_buffer()[0])

    positions = np.asarray(positions)
    shown = positions >= 0
    by_keys = frame(lambda p: p.scatter(scatter_x, y))
    by_positions = frame(lambda p: p.scatter(positions[shown].astype(np.int32), y[shown]))
    return np.array_equal(by_keys, by_positions)


def marker_y(n, rng):
    """y values of n markers, a few of them NaN or infinite, which no marker
    draws and no y range takes in."""
    y = rng.uniform(0.0, 1.0, n).astype(np.float32)
    y[rng.integers(0, n, 3)] = [np.nan, np.inf, -np.inf]
    return y


EARLIEST = dt.datetime(1677, 9, 21, 0, 12, 43, 145225)  # the range of 64-bit nanoseconds, in whole microseconds
LATEST = dt.datetime(2262, 4, 11, 23, 47, 16, 854775)
MICROSECOND = dt.timedelta(microseconds=1)
START = dt.datetime(2024, 1, 1)


@pytest.mark.parametrize(
    "keys",
    [
        pytest.param([EARLIEST, dt.datetime(1970, 1, 1), START, LATEST], id="spanning-the-whole-range"),
        # microseconds, so that dates and markers fall on the nanosecond at
        # which a stretch of the pane's time starts as well as within
        pytest.param([START + k * MICROSECOND for k in range(300) if k % 7 != 3], id="microseconds-apart"),
        pytest.param([START + dt.timedelta(days=d) for d in range(60) if d % 7 < 5], id="trading-days"),
        pytest.param([START] * 5, id="all-equal"),
        pytest.param([START], id="one"),
        pytest.param(
            sorted([START + dt.timedelta(days=d) for d in range(0, 400, 20)] + [START + k * MICROSECOND for k in range(40)]),
            id="a-cluster-among-spread-dates",
        ),
    ],
)
def test_markers_placed_by_dates_find_the_first_equal_date(keys):
    """Markers on each date, beside it and outside the dates, in random order:
    each is drawn at the first of the pane's dates equal to its own, or not at
    all."""
    rng = np.random.default_rng(5)
    near = [t + step for t in keys for step in (-MICROSECOND, dt.timedelta(0), MICROSECOND)]
    markers = [t for t in near + [EARLIEST, LATEST] if EARLIEST <= t <= LATEST]
    markers = [markers[i] for i in rng.permutation(len(markers))]
    found = [first_not_before(keys, t) for t in markers]
    positions = [i if i < len(keys) and keys[i] == t else -1 for i, t in zip(found, markers)]
    assert drawn_alike(quintarel.DatetimeVector(keys), quintarel.DatetimeVector(markers),
                       marker_y(len(markers), rng), positions)


@pytest.mark.parametrize(
    ("labels", "limits"),
    [
        pytest.param([f"k{i}" for i in range(3000)], None, id="many-short"),
        pytest.param([f"k{i}" for i in range(3000)], ("k100", "k2000"), id="many-short-x-limited"),
        pytest.param(["abcdefghijklmnopq"[:n] for n in range(18)], None, id="every-size-to-17"),
        # equal bytes but for their sizes, and labels of equal sums of bytes
        # and sizes, which a table may file in one place
        pytest.param(["a", "a\0", "a\0\0", "\0", "", "b", "`\0\0", "c\0b"], None, id="zero-bytes"),
        pytest.param([f"{'x' * 16}{m}{'y' * 16}" for m in ["a", "b", "ab", "ba", "abc" * 9]], None,
                     id="long-alike-but-the-middle"),
        pytest.param(["dup", "other", "dup", "x" * 20, "other", "x" * 20], None, id="duplicates"),
        pytest.param(["día", "日本", "naïve café au lait, s'il vous plaît", "ü" * 8], None, id="utf-8"),
    ],
)
def test_markers_placed_by_labels_find_the_first_equal_label(labels, limits):
    """Markers on each label and on labels one byte off it (shorter, longer,
    the last byte changed), in random order: each is drawn at the first of
    the pane's labels equal to its own, or not at all."""
    rng = np.random.default_rng(6)
    near = [m for s in labels for m in (s, s[:-1], s + "z", s[:-1] + "z", s + "\0")]
    markers = [near[i] for i in rng.permutation(len(near))]
    first = {}
    for i, label in enumerate(labels):
        first.setdefault(label, i)
    positions = [first.get(m, -1) for m in markers]
    assert drawn_alike(quintarel.StringVector(labels), quintarel.StringVector(markers),
                       marker_y(len(markers), rng), positions, limits)


# ---- markers in order: a column of markers at a time ----


def order_case(kind, rng):
    """x positions in ascending order and their values, of a kind that opens
    a path of its own when markers come in order."""
    n = 6000
    if kind == "runs-across-blocks":  # a position held for longer than a block
        x = np.repeat(np.arange(12), n // 12)
    elif kind == "one-per-column":
        x = np.arange(150)
    else:
        x = np.sort(rng.integers(0, 20000, n))
    y = rng.normal(0.0, 1.0, len(x))
    if kind == "gaps-and-far-values":
        y[rng.integers(0, len(y), 200)] = rng.choice([np.nan, np.inf, -np.inf, 1e30, -1e30], 200)
    return x.astype(np.int32), y.astype(np.float32)


ORDER_CASES = [
    pytest.param(kind, limits, color, id=f"{kind}-{name}-{'opaque' if color[3] == 1.0 else 'translucent'}")
    for kind in ["many-per-column", "runs-across-blocks", "one-per-column", "gaps-and-far-values"]
    for name, limits in [("whole-view", None), ("x-limits-cut-the-view", (4000, 13000)),
                         ("a-few-positions-in-view", (10000, 10030))]
    for color in [OPAQUE, TRANSLUCENT]
]


@pytest.mark.parametrize(("kind", "limits", "color"), ORDER_CASES)
def test_markers_in_order_draw_what_the_same_markers_shuffled_draw(kind, limits, color):
    rng = np.random.default_rng(5)
    x, y = order_case(kind, rng)

    def frame(order):
        p = quintarel.Plotter(300, 160)
        p.scatter(x[order], y[order], shape="cross", color=color, fixed_size=False, marker_size_free=9.0)
        if limits:
            p.set_x_limits(*limits)
        p.set_y_limits(-2.0, 2.0)  # values beyond reach in from outside
        return np.asarray(p._grab_frame_buffer()[0])

    assert np.array_equal(frame(np.arange(len(x))), frame(rng.permutation(len(x))))


def test_markers_by_dates_in_order_draw_what_the_same_markers_shuffled_draw():
    """Dates in order with dates the pane does not hold among them."""
    start = dt.datetime(2024, 1, 1)
    rng = np.random.default_rng(6)
    keys = np.arange(0, 4000, 2)
    hours = np.sort(rng.integers(-50, 4050, 8000))  # odd hours and hours outside are not found
    y = rng.normal(0.0, 1.0, len(hours)).astype(np.float32)

    def frame(order):
        p = quintarel.Plotter(300, 160)
        p.line(np.zeros(len(keys), dtype=np.float32),
               quintarel.DatetimeVector([start + dt.timedelta(hours=int(k)) for k in keys]))
        p.scatter(quintarel.DatetimeVector([start + dt.timedelta(hours=int(h)) for h in hours[order]]), y[order],
                  color=OPAQUE)
        return np.asarray(p._grab_frame_buffer()[0])

    assert np.array_equal(frame(np.arange(len(hours))), frame(rng.permutation(len(hours))))


@pytest.mark.parametrize("order", [
    pytest.param(lambda n: np.arange(n)[::-1], id="descending"),
    # two runs in order, the second starting below the first: they meet
    # inside a stretch of positions the engine measures at once, or where one
    # stretch ends
    pytest.param(lambda n: np.roll(np.arange(n), 5000), id="two-ascending-runs"),
    pytest.param(lambda n: np.roll(np.arange(n), 8192), id="two-ascending-runs-meeting-at-8192"),
    pytest.param(lambda n: np.random.default_rng(8).permutation(n), id="random"),
])
def test_the_x_view_takes_in_every_position_whatever_their_order(order):
    n = 10000
    x = np.arange(n, dtype=np.int32) * 3 - 7000
    y = np.random.default_rng(9).normal(0.0, 1.0, n).astype(np.float32)

    def frame(index):
        p = quintarel.Plotter(300, 160)
        p.scatter(x[index], y[index], color=OPAQUE)
        return np.asarray(p._grab_frame_buffer()[0])

    assert np.array_equal(frame(order(n)), frame(np.arange(n)))
