"""set_x_axis_settings and set_y_axis_settings."""

import pytest
from helpers import assert_refused_before_engine, entries, f32

INF = float("inf")

AXES = {
    "x": ("set_x_axis_settings", "setXAxisSettings"),
    "y": ("set_y_axis_settings", "setYAxisSettings"),
}


@pytest.fixture(params=AXES, ids=[f"{a}-axis" for a in AXES])
def axis(request):
    return request.param


def set_axis(plotter, axis, *args, **kwargs):
    return getattr(plotter, AXES[axis][0])(*args, **kwargs)


def sent(plotter):
    (entry,) = entries(plotter)
    return entry


# Keywords common to both axes, in parameter order, with a value that differs
# from the default and what the record must then hold.
TICKS = [
    ("min_num_ticks", 20, 20),
    ("max_num_ticks", 3, 3),
    ("init_num_ticks", -1, -1),
    ("show_ticks", 0, False),
    ("tick_linewidth", 0.1, f32(0.1)),
    ("tick_size", 2, 2.0),
    ("show_gridline", False, False),
    ("gridline_width", 1e39, INF),
    ("axis_linewidth", -1e39, -INF),
]
COLOURS = [
    ("gridline_color", [], []),
    ("axis_color", [0.1, 0.2, 0.3], [f32(0.1), f32(0.2), f32(0.3)]),
    ("font_color", [1, 1, 1, 1, 0], [1.0, 1.0, 1.0, 1.0, 0.0]),
]


@pytest.mark.parametrize("by", ["position", "name-reversed"])
def test_every_keyword_reaches_its_field(plotter, axis, by):
    decimal_places = [("tick_label_decimal_places", 5, 5)] if axis == "y" else []
    rows = TICKS + decimal_places + COLOURS
    if by == "position":
        result = set_axis(plotter, axis, *[given for _, given, _ in rows], 0)
    else:
        keywords = {name: given for name, given, _ in rows}
        result = set_axis(plotter, axis, linked_subplot_idx=0, **dict(reversed(keywords.items())))
    assert result is None
    entry = sent(plotter)
    assert entry["call"] == AXES[axis][1]
    assert entry["linked_subplot_idx"] == 0
    expected = {name: value for name, _, value in rows}
    expected.setdefault("tick_label_decimal_places", None)
    # Field order is that of the engine record, the decimal places tenth.
    order = [name for name, _, _ in TICKS] + ["tick_label_decimal_places"] + [n for n, _, _ in COLOURS]
    assert list(entry["settings"].items()) == [(name, expected[name]) for name in order]


@pytest.mark.parametrize(
    ("keyword", "given", "expected"),
    [
        pytest.param("tick_size", 0.1, f32(0.1), id="0.1"),
        pytest.param("tick_size", 0.025, 0.02500000037252903, id="0.025"),
        pytest.param("gridline_width", 1e39, INF, id="beyond-float"),
        pytest.param("tick_linewidth", 1e-50, 0.0, id="below-smallest-float"),
        pytest.param("tick_linewidth", 3, 3.0, id="int"),
    ],
)
def test_widths_and_sizes_are_32_bit(plotter, axis, keyword, given, expected):
    set_axis(plotter, axis, **{keyword: given})
    assert sent(plotter)["settings"][keyword] == expected


@pytest.mark.parametrize("keyword", ["gridline_color", "axis_color", "font_color"])
@pytest.mark.parametrize(
    ("color", "expected"),
    [
        pytest.param(None, None, id="none"),
        pytest.param([], [], id="empty"),
        pytest.param([0.5, 0.5, 0.5], [0.5] * 3, id="three"),
        pytest.param([0, 0, 0, 0, 1], [0.0, 0.0, 0.0, 0.0, 1.0], id="five"),
    ],
)
def test_colour_is_empty_only_for_none(plotter, axis, keyword, color, expected):
    set_axis(plotter, axis, **{keyword: color})
    assert sent(plotter)["settings"][keyword] == expected


def test_decimal_places_x_axis_always_empty_y_axis_always_engaged(plotter):
    plotter.set_x_axis_settings(min_num_ticks=1)
    plotter.set_y_axis_settings(min_num_ticks=1)
    plotter.set_y_axis_settings(tick_label_decimal_places=-1)
    plotter.set_y_axis_settings(tick_label_decimal_places=0)
    assert [e["settings"]["tick_label_decimal_places"] for e in entries(plotter)] == [None, 2, -1, 0]


@pytest.mark.parametrize(
    ("kwargs", "settings"),
    [
        pytest.param(
            {"min_num_ticks": 12, "max_num_ticks": 6}, {"min_num_ticks": 12, "max_num_ticks": 6}, id="min-above-max"
        ),
        pytest.param({"max_num_ticks": 2**31 - 1}, {"max_num_ticks": 2**31 - 1}, id="largest-int"),
        pytest.param({"init_num_ticks": -(2**31)}, {"init_num_ticks": -(2**31)}, id="smallest-int"),
    ],
)
def test_no_relation_or_range_is_checked(plotter, axis, kwargs, settings):
    set_axis(plotter, axis, **kwargs)
    sent_settings = sent(plotter)["settings"]
    assert {name: sent_settings[name] for name in settings} == settings


@pytest.mark.parametrize("index", [1, -5, 2**31 - 1])
def test_subplot_index_reaches_the_engine_unchanged(plotter, axis, index):
    # The stand-in engine has one pane here and refuses other indices, after
    # journalling the call.
    with pytest.raises(IndexError, match="no linked subplot"):
        set_axis(plotter, axis, linked_subplot_idx=index)
    assert sent(plotter)["linked_subplot_idx"] == index


@pytest.mark.parametrize(
    "kwargs",
    [
        pytest.param({"max_num_ticks": 2**31}, id="int-beyond-32-bits"),
        pytest.param({"min_num_ticks": -(2**31) - 1}, id="int-below-32-bits"),
        pytest.param({"max_num_ticks": 12.0}, id="float-for-int"),
        pytest.param({"max_num_ticks": "12"}, id="str-for-int"),
        pytest.param({"tick_size": "0.1"}, id="str-for-float"),
        pytest.param({"tick_size": None}, id="none-for-float"),
        pytest.param({"axis_color": "red"}, id="str-colour"),
        pytest.param({"axis_color": [1, None, 0]}, id="none-in-colour"),
        pytest.param({"linked_subplot_idx": 2**31}, id="subplot-beyond-32-bits"),
        pytest.param({"linked_subplot_idx": 0.0}, id="float-subplot"),
        pytest.param({"label_color": [1, 0, 0]}, id="unknown-keyword"),
    ],
)
def test_arguments_that_do_not_convert_are_type_errors(plotter, axis, kwargs):
    assert_refused_before_engine(
        plotter, lambda p: set_axis(p, axis, **kwargs), match="incompatible function arguments"
    )


@pytest.mark.parametrize(
    ("call", "what"),
    [
        (lambda p: p.set_x_axis_settings(tick_label_decimal_places=2), "x-axis has no decimal places"),
        (lambda p: p.set_y_axis_settings(tick_label_decimal_places=None), "decimal places are not optional"),
        (lambda p: p.set_y_axis_settings(tick_label_decimal_places=2**31), "decimal places beyond 32 bits"),
        (lambda p: p.set_x_axis_settings(*range(14)), "x-axis takes 13 arguments"),
    ],
    ids=lambda v: v if isinstance(v, str) else None,
)
def test_decimal_places_type_errors(plotter, call, what):
    assert_refused_before_engine(plotter, call, match="incompatible function arguments")


def test_tenth_positional_argument_differs_between_axes(plotter):
    ticks = [6, 12, 8, True, 1.0, 0.5, True, 0.5, 1.0]
    plotter.set_x_axis_settings(*ticks, [1, 0, 0])
    plotter.set_y_axis_settings(*ticks, 4, [1, 0, 0])
    x, y = (e["settings"] for e in entries(plotter))
    assert (x["tick_label_decimal_places"], x["gridline_color"]) == (None, [1.0, 0.0, 0.0])
    assert (y["tick_label_decimal_places"], y["gridline_color"]) == (4, [1.0, 0.0, 0.0])
