"""Subplot layout, linked subplots, axis limits and resizing."""

import datetime as dt

import pytest
from helpers import assert_refused_before_engine, entries

import quintarel

INF = float("inf")
UTC = dt.timezone.utc
NANOS = 1_000_000_000


def sent(plotter):
    (entry,) = entries(plotter)
    return entry


def limit(alternative, value):
    return {"alternative": alternative, "value": value}


# Each call, what the engine must receive, and the error the stand-in engine
# raises after journalling when it has no such pane, cell or size.
CALLS = [
    ("pin-default", lambda p: p.pin_y_axis(), {"call": "pinYAxis", "on": True, "linked_subplot_idx": None}, None),
    (
        "pin-off-main-pane",
        lambda p: p.pin_y_axis(False, 0),
        {"call": "pinYAxis", "on": False, "linked_subplot_idx": 0},
        None,
    ),
    (
        "pin-pane-2",
        lambda p: p.pin_y_axis(False, 2),
        {"call": "pinYAxis", "on": False, "linked_subplot_idx": 2},
        IndexError,
    ),
    (
        "y-limits-default",
        lambda p: p.set_y_limits(),
        {"call": "setYLimits", "min": None, "max": None, "linked_subplot_idx": None},
        None,
    ),
    (
        "y-limits-narrowed",
        lambda p: p.set_y_limits(0.1, 1e39, 0),
        {"call": "setYLimits", "min": 0.10000000149011612, "max": INF, "linked_subplot_idx": 0},
        None,
    ),
    (
        "y-limits-int-and-negative-overflow",
        lambda p: p.set_y_limits(max=-1e39, min=-2),
        {"call": "setYLimits", "min": -2.0, "max": -INF, "linked_subplot_idx": None},
        None,
    ),
    (
        "y-limits-pane-minus-1",
        lambda p: p.set_y_limits(linked_subplot_idx=-1),
        {"call": "setYLimits", "min": None, "max": None, "linked_subplot_idx": -1},
        None,
    ),
    ("x-limits-default", lambda p: p.set_x_limits(), {"call": "setXLimits", "min": None, "max": None}, None),
    ("link-default", lambda p: p.link_y_axes(), {"call": "linkYAxis", "on": True}, None),
    ("link-off", lambda p: p.link_y_axes(on=False), {"call": "linkYAxis", "on": False}, None),
    (
        "subplot-keywords-in-another-order",
        lambda p: p.add_subplot(col_span=4, row_span=3, col=2, row=1),
        {"call": "addSubplot", "row": 1, "col": 2, "row_span": 3, "col_span": 4},
        None,
    ),
    (
        "subplot-zero-span",
        lambda p: p.add_subplot(0, 0, 0, 1),
        {"call": "addSubplot", "row": 0, "col": 0, "row_span": 0, "col_span": 1},
        ValueError,
    ),
    ("active-subplot", lambda p: p.set_active_subplot(0, 0), {"call": "setActiveSubplot", "row": 0, "col": 0}, None),
    (
        "active-subplot-missing",
        lambda p: p.set_active_subplot(col=5, row=-1),
        {"call": "setActiveSubplot", "row": -1, "col": 5},
        IndexError,
    ),
    (
        "resize-linked-doubles",
        lambda p: p.resize_linked_subplots([0.3, 0.7]),
        {"call": "resizeLinkedSubplots", "y_heights": [0.3, 0.7]},
        None,
    ),
    (
        "resize-linked-empty",
        lambda p: p.resize_linked_subplots([]),
        {"call": "resizeLinkedSubplots", "y_heights": []},
        None,
    ),
    (
        "resize-linked-tuple-beyond-float",
        lambda p: p.resize_linked_subplots((1, 1e39)),
        {"call": "resizeLinkedSubplots", "y_heights": [1.0, 1e39]},
        None,
    ),
    (
        "linked-subplot-narrowed",
        lambda p: p.add_linked_subplot(0.3),
        {"call": "addLinkedSubplot", "height_as_proportion": 0.30000001192092896},
        None,
    ),
    (
        "linked-subplot-beyond-float",
        lambda p: p.add_linked_subplot(height_as_proportion=1e39),
        {"call": "addLinkedSubplot", "height_as_proportion": INF},
        None,
    ),
    ("resize", lambda p: p.resize(640, 480), {"call": "resize", "width": 640, "height": 480}, None),
    (
        "resize-negative",
        lambda p: p.resize(height=-1, width=-2),
        {"call": "resize", "width": -2, "height": -1},
        ValueError,
    ),
]


@pytest.mark.parametrize(("call", "expected", "engine_error"), [c[1:] for c in CALLS], ids=[c[0] for c in CALLS])
def test_arguments_reach_the_engine_unchanged(plotter, call, expected, engine_error):
    if engine_error is None:
        assert call(plotter) is None
    else:
        with pytest.raises(engine_error):
            call(plotter)
    assert sent(plotter) == expected


# Python values and the 32-bit float nearest to each, a tie going to the even one.
NARROWED = [
    pytest.param(0.1, 0.10000000149011612, id="tenth"),
    pytest.param(0.3, 0.30000001192092896, id="three-tenths"),
    pytest.param(1 / 3, 0.3333333432674408, id="third-rounds-up"),
    pytest.param(-0.1, -0.10000000149011612, id="negative"),
    pytest.param(1 + 2**-24, 1.0, id="tie-down-to-even"),
    pytest.param(1 + 3 * 2**-24, 1 + 2**-22, id="tie-up-to-even"),
    pytest.param(1 + 2**-24 + 2**-50, 1 + 2**-23, id="just-above-a-tie"),
    pytest.param(16_777_217, 16_777_216.0, id="int-beyond-24-bits"),
    pytest.param(1e-45, 2**-149, id="smallest-subnormal"),
    pytest.param(2**-150, 0.0, id="tie-down-to-zero"),
    pytest.param(-0.0, -0.0, id="negative-zero"),
    pytest.param(float.fromhex("0x1.fffffefffffffp+127"), float.fromhex("0x1.fffffep+127"), id="largest-finite"),
    pytest.param(float.fromhex("0x1.ffffffp+127"), INF, id="tie-up-to-infinity"),
    pytest.param(-1e39, -INF, id="beyond-the-range"),
]


@pytest.mark.parametrize(("given", "nearest"), NARROWED)
def test_narrowed_values_are_the_nearest_32_bit_floats(plotter, given, nearest):
    plotter.set_y_limits(given, given)
    plotter.add_linked_subplot(given)
    limits, linked = entries(plotter)
    received = [limits["min"], limits["max"], linked["height_as_proportion"]]
    # compared bit for bit, so that the sign of a zero counts too
    assert [value.hex() for value in received] == [nearest.hex()] * 3


# Values for one x limit and the variant alternative they must fill:
# 0 an int, 1 a string, 2 a time point in nanoseconds since the epoch (UTC).
X_LIMITS = [
    ("int", 10, limit(0, 10)),
    ("negative-int", -(2**31), limit(0, -(2**31))),
    ("largest-int", 2**31 - 1, limit(0, 2**31 - 1)),
    ("true", True, limit(0, 1)),
    ("false", False, limit(0, 0)),
    ("str", "2024-01-02", limit(1, b"2024-01-02")),
    ("empty-str", "", limit(1, b"")),
    ("digit-str", "10", limit(1, b"10")),
    ("bytes", b"cat", limit(1, b"cat")),
    ("datetime", dt.datetime(2024, 1, 2, 3, 4, 5, 6), limit(2, 1704164645 * NANOS + 6000)),
    (
        "aware-datetime-read-as-utc",
        dt.datetime(2024, 1, 2, tzinfo=dt.timezone(dt.timedelta(hours=5))),
        limit(2, 1704153600 * NANOS),
    ),
    ("date-at-midnight-utc", dt.date(2024, 1, 2), limit(2, 1704153600 * NANOS)),
    ("pre-epoch-date", dt.date(1969, 12, 31), limit(2, -86400 * NANOS)),
    ("time-on-the-epoch-day", dt.time(1, 0), limit(2, 3600 * NANOS)),
]


@pytest.mark.parametrize(("given", "expected"), [x[1:] for x in X_LIMITS], ids=[x[0] for x in X_LIMITS])
@pytest.mark.parametrize("side", ["min", "max"])
def test_x_limit_alternatives(plotter, side, given, expected):
    plotter.set_x_limits(**{side: given})
    other = "max" if side == "min" else "min"
    assert sent(plotter) == {"call": "setXLimits", side: expected, other: None}


def test_x_limits_min_and_max_independently(plotter):
    when = dt.datetime(2024, 1, 2, tzinfo=UTC)
    plotter.set_x_limits(10, when)
    plotter.set_x_limits(max="z", min="a")
    first, second = entries(plotter)
    assert (first["min"], first["max"]) == (limit(0, 10), limit(2, 1704153600 * NANOS))
    assert (second["min"], second["max"]) == (limit(1, b"a"), limit(1, b"z"))


@pytest.mark.parametrize(
    "given",
    [
        pytest.param(2.5, id="float"),
        pytest.param(10.0, id="integral-float"),
        pytest.param(2**31, id="int-beyond-32-bits"),
        pytest.param(-(2**31) - 1, id="int-below-32-bits"),
        pytest.param([1], id="list"),
        pytest.param({"a": 1}, id="dict"),
        pytest.param(dt.timedelta(days=1), id="timedelta"),
        pytest.param(dt.datetime(1, 1, 1), id="datetime-beyond-64-bit-nanoseconds"),
    ],
)
@pytest.mark.parametrize("side", ["min", "max"])
def test_x_limits_that_no_alternative_accepts(plotter, side, given):
    assert_refused_before_engine(
        plotter, lambda p: p.set_x_limits(**{side: given}), match="incompatible function arguments"
    )


@pytest.mark.parametrize(
    "call",
    [
        pytest.param(lambda p: p.add_subplot(0, 0, 1), id="subplot-three-arguments"),
        pytest.param(lambda p: p.add_subplot(0, 0, 1, 1.0), id="subplot-float-span"),
        pytest.param(lambda p: p.add_subplot(0, 0, 1, 2**31), id="subplot-span-beyond-32-bits"),
        pytest.param(lambda p: p.set_active_subplot(0), id="active-subplot-one-argument"),
        pytest.param(lambda p: p.resize(2**31, 1), id="resize-width-beyond-32-bits"),
        pytest.param(lambda p: p.resize(10.0, 10), id="resize-float-width"),
        pytest.param(lambda p: p.resize_linked_subplots(None), id="linked-heights-none"),
        pytest.param(lambda p: p.resize_linked_subplots("12"), id="linked-heights-str"),
        pytest.param(lambda p: p.resize_linked_subplots([0.5, "0.5"]), id="linked-heights-str-element"),
        pytest.param(lambda p: p.add_linked_subplot(), id="linked-subplot-missing"),
        pytest.param(lambda p: p.add_linked_subplot(None), id="linked-subplot-none"),
        pytest.param(lambda p: p.set_y_limits("0"), id="y-limit-str"),
        pytest.param(lambda p: p.set_y_limits(linked_subplot_idx=2**31), id="y-limits-subplot-beyond-32-bits"),
        pytest.param(lambda p: p.pin_y_axis(linked_subplot_idx=1.0), id="pin-float-subplot"),
        pytest.param(lambda p: p.pin_y_axis(on="yes"), id="pin-str"),
        pytest.param(lambda p: p.link_y_axes(True, 0), id="link-extra-argument"),
    ],
)
def test_arguments_that_do_not_convert_are_type_errors(plotter, call):
    assert_refused_before_engine(plotter, call, match="incompatible function arguments")


def test_uninitialised_plotter_is_refused():
    bare = quintarel.Plotter.__new__(quintarel.Plotter)
    with pytest.raises(TypeError, match="was not initialised"):
        bare.set_x_limits(1, 2)
