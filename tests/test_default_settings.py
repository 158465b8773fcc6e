"""The keyword defaults: what a call without optional arguments hands the
engine, and what Python shows for each keyword."""

import re
from fractions import Fraction

import numpy as np
import pytest
from default_records import (
    AXIS_LABEL,
    BAR,
    C8,
    C52,
    C68,
    C129,
    C153,
    C244,
    CAMERA,
    CANDLESTICK,
    CROSSHAIR,
    DRAW_LINE,
    GRIDLINE_WIDTH,
    HOVER,
    LEGEND,
    LINE,
    RED,
    SCATTER,
    SCATTER_BLUE,
    TEAL,
    TICK_SIZE,
    TITLE_LABEL,
    X_AXIS,
    Y_AXIS,
)
from helpers import last_call

import quintarel


def nearest_f32(exact):
    """The 32-bit float nearest to an exact rational, as a Python float."""
    guess = np.float32(float(exact))
    candidates = [guess, np.nextafter(guess, np.float32(-1)), np.nextafter(guess, np.float32(2))]
    return float(min(candidates, key=lambda c: abs(Fraction(float(c)) - exact)))


@pytest.mark.parametrize(
    ("k", "shown"),
    [(8, C8), (153, C153), (129, C129), (244, C244), (52, C52), (68, C68)],
    ids=lambda v: str(v) if isinstance(v, int) else None,
)
def test_colour_components_are_the_nearest_32_bit_values(k, shown):
    assert shown == nearest_f32(Fraction(k, 255))


@pytest.mark.parametrize(
    ("decimal", "shown"),
    [
        pytest.param("0.12", SCATTER_BLUE[0], id="0.12"),
        pytest.param("0.46", SCATTER_BLUE[1], id="0.46"),
        pytest.param("0.7", SCATTER_BLUE[2], id="0.7"),
    ],
)
def test_scatter_colour_components_are_the_nearest_32_bit_values(decimal, shown):
    assert shown == nearest_f32(Fraction(decimal))


def test_tick_defaults_by_bit_pattern():
    assert TICK_SIZE == 0.02500000037252903 == nearest_f32(Fraction("0.025"))
    assert GRIDLINE_WIDTH == 0.4000000059604645 == nearest_f32(Fraction("0.4"))


ARRAY = np.zeros(3, np.float32)
POSITIONS = np.zeros(3, np.int32)

# Each method called with its required arguments only, and the record the
# engine must receive: the method's default instance, field by field in order.
DEFAULT_RECORDS = [
    ("camera", lambda p: p.set_camera_settings(), CAMERA),
    ("crosshair", lambda p: p.set_crosshair_settings(), CROSSHAIR),
    ("draw-line", lambda p: p.set_draw_line_settings(), DRAW_LINE),
    ("hover", lambda p: p.set_hover_value_settings(), HOVER),
    ("x-axis", lambda p: p.set_x_axis_settings(), X_AXIS),
    ("y-axis", lambda p: p.set_y_axis_settings(), Y_AXIS),
    ("x-label", lambda p: p.set_x_label("t"), AXIS_LABEL),
    ("y-label", lambda p: p.set_y_label("t"), AXIS_LABEL),
    ("title", lambda p: p.set_title("t"), TITLE_LABEL),
    ("legend", lambda p: p.set_legend(quintarel.StringVector(["a"])), LEGEND),
    ("candlestick", lambda p: p.candlestick(ARRAY, ARRAY, ARRAY, ARRAY), CANDLESTICK),
    ("line", lambda p: p.line(ARRAY), LINE),
    ("bar", lambda p: p.bar(ARRAY), BAR),
    ("scatter", lambda p: p.scatter(POSITIONS, ARRAY), SCATTER),
]


@pytest.mark.parametrize(
    ("call", "record"), [row[1:] for row in DEFAULT_RECORDS], ids=[row[0] for row in DEFAULT_RECORDS]
)
def test_call_without_optional_arguments_sends_the_default_record(plotter, call, record):
    call(plotter)
    settings = last_call(plotter)["settings"]
    assert list(settings.items()) == list(record.items())


def test_legend_default_index_and_camera_empty_subplot(plotter):
    plotter.set_legend(quintarel.StringVector())
    assert last_call(plotter)["linked_subplot_idx"] == -1
    plotter.set_camera_settings()
    assert last_call(plotter)["linked_subplot_idx"] is None


# One parameter of a pybind11 signature line: its name and the repr of its
# default, if it has one. Annotations hold no comma and no "=".
PARAMETER = re.compile(r"(?P<name>\w+): [^=,]+?(?: = (?P<default>\[[^\]]*\]|'[^']*'|[^,]+))?(?:, |$)")
REQUIRED = object()


def signatures(method):
    """Each registered signature of a method as (keyword, shown default) pairs."""
    result = []
    for line in method.__doc__.splitlines():
        if "(self: " not in line:
            continue
        inside = line[line.index("(self: ") + 1 : line.rindex(") -> ")]
        found = [(m["name"], m["default"]) for m in PARAMETER.finditer(inside)]
        assert found[0][0] == "self"
        result.append([(name, REQUIRED if default is None else default) for name, default in found[1:]])
    return result


def keywords(method):
    (only,) = signatures(method)
    return only


def axis_keywords(init, show, decimal_places):
    ticks = [
        ("min_num_ticks", "6"),
        ("max_num_ticks", "12"),
        ("init_num_ticks", init),
        ("show_ticks", show),
        ("tick_linewidth", "1.0"),
        ("tick_size", "0.02500000037252903"),
        ("show_gridline", "True"),
        ("gridline_width", "0.4000000059604645"),
        ("axis_linewidth", "1.0"),
    ]
    colours = [("gridline_color", "None"), ("axis_color", "None"), ("font_color", "None")]
    return ticks + decimal_places + colours + [("linked_subplot_idx", "None")]


def text_keywords(weight):
    return [("text", REQUIRED), ("font", "'arial'"), ("weight", weight), ("font_size", "12"), ("color", "None")]


# Every keyword of the settings, label and layout methods, in parameter
# order, with the default that Python shows.
SIGNATURES = {
    "set_background_color": [("color", REQUIRED)],
    "set_camera_settings": [
        ("key_zoom_speed", "2.5"),
        ("mouse_zoom_speed", "0.012"),
        ("key_pan_speed", "0.35"),
        ("mouse_pan_speed", "0.7"),
        ("wheel_speed", "0.002"),
        ("lock_most_recent_date", "False"),
        ("fix_zoom_at_edge", "False"),
    ],
    "set_crosshair_settings": [
        ("on", "True"),
        ("font", "'arial'"),
        ("font_size", "10"),
        ("linewidth", "1.0"),
        ("line_color", "None"),
        ("background_color", "None"),
        ("font_color", "None"),
    ],
    "set_draw_line_settings": [("linewidth", "0.25"), ("color", "None")],
    "set_hover_value_settings": [
        ("display_mode", "'always_show'"),
        ("font", "'arial'"),
        ("font_size", "10"),
        ("font_color", "None"),
        ("background_color", "None"),
        ("border_color", "None"),
    ],
    "set_x_axis_settings": axis_keywords("8", "True", []),
    "set_y_axis_settings": axis_keywords("12", "False", [("tick_label_decimal_places", "2")]),
    "pin_y_axis": [("on", "True"), ("linked_subplot_idx", "None")],
    "set_y_limits": [("min", "None"), ("max", "None"), ("linked_subplot_idx", "None")],
    "set_x_limits": [("min", "None"), ("max", "None")],
    "link_y_axes": [("on", "True")],
    "set_y_label": text_keywords("'bold'"),
    "set_x_label": text_keywords("'bold'"),
    "set_title": text_keywords("'extrabold'"),
    "set_legend": [
        ("label_names", REQUIRED),
        ("linked_subplot_idx", "-1"),
        ("legend_size_scalar", "1.0"),
        ("x_box_pad", "10.0"),
        ("y_box_pad", "2.0"),
        ("line_width", "35.0"),
        ("line_height", "7.5"),
        ("x_line_pad_left", "5.0"),
        ("x_line_pad_right", "5.0"),
        ("x_text_pad_right", "2.0"),
        ("y_inter_item_pad", "5.0"),
        ("y_item_pad", "2.0"),
        ("font", "'arial'"),
        ("font_size", "15"),
        ("font_color", "None"),
        ("box_color", "[1.0, 1.0, 1.0, 0.0]"),
    ],
    "add_subplot": [("row", REQUIRED), ("col", REQUIRED), ("row_span", REQUIRED), ("col_span", REQUIRED)],
    "set_active_subplot": [("row", REQUIRED), ("col", REQUIRED)],
    "resize_linked_subplots": [("y_heights", REQUIRED)],
    "add_linked_subplot": [("height_as_proportion", REQUIRED)],
    "resize": [("width", REQUIRED), ("height", REQUIRED)],
}


@pytest.mark.parametrize(("name", "expected"), list(SIGNATURES.items()), ids=list(SIGNATURES))
def test_keywords_and_their_python_defaults(name, expected):
    assert keywords(getattr(quintarel.Plotter, name)) == expected


@pytest.mark.parametrize(
    ("method", "expected"),
    [
        pytest.param(
            "candlestick", {"up_color": repr(TEAL), "down_color": repr(RED), "mode": "'full'"}, id="candlestick"
        ),
        pytest.param("line", {"color": "[0.5, 0.5, 0.5, 1.0]"}, id="line"),
        pytest.param("bar", {"color": repr(TEAL), "min_value": "None"}, id="bar"),
        pytest.param(
            "scatter", {"shape": "'cross'", "color": repr(SCATTER_BLUE), "marker_size_fixed": "0.025"}, id="scatter"
        ),
    ],
)
def test_series_defaults_show_their_record_values(method, expected):
    for signature in signatures(getattr(quintarel.Plotter, method)):
        shown = dict(signature)
        assert {name: shown[name] for name in expected} == expected


def test_methods_are_registered_in_order():
    methods = [name for name in vars(quintarel.Plotter) if not name.startswith("__")]
    assert methods == [
        "_pybind11_conduit_v1_",
        "start",
        "set_background_color",
        "set_camera_settings",
        "set_crosshair_settings",
        "set_draw_line_settings",
        "set_hover_value_settings",
        "set_x_axis_settings",
        "set_y_axis_settings",
        "pin_y_axis",
        "set_y_limits",
        "set_x_limits",
        "link_y_axes",
        "set_y_label",
        "set_x_label",
        "set_title",
        "set_legend",
        "add_subplot",
        "set_active_subplot",
        "resize_linked_subplots",
        "add_linked_subplot",
        "_grab_frame_buffer",
        "resize",
        "candlestick",
        "line",
        "bar",
        "scatter",
    ]
