"""Background, camera, crosshair, draw-line and hover settings."""

import pytest
from helpers import assert_refused_before_engine, entries, f32

import mirovanta_journal
import quintarel

INF = float("inf")

# Every keyword of a method, in parameter order, with a value that differs
# from its default and the value its record field must then hold.
EVERY_KEYWORD = {
    "set_camera_settings": [
        ("key_zoom_speed", 1.5, 1.5),
        ("mouse_zoom_speed", 0.1, 0.1),
        ("key_pan_speed", 3, 3.0),
        ("mouse_pan_speed", 4.25, 4.25),
        ("wheel_speed", 1e-300, 1e-300),
        ("lock_most_recent_date", True, True),
        ("fix_zoom_at_edge", True, True),
    ],
    "set_crosshair_settings": [
        ("on", False, False),
        ("font", "consola", 1),
        ("font_size", 14, 14),
        ("linewidth", 0.1, 0.1),
        ("line_color", [1, 0, 0], [1.0, 0.0, 0.0]),
        ("background_color", [0.1, 0.2, 0.3, 0.5], [f32(0.1), f32(0.2), f32(0.3), 0.5]),
        ("font_color", [0.25], [0.25]),
    ],
    "set_draw_line_settings": [
        ("linewidth", 0.1, f32(0.1)),
        ("color", [0.2, 0.4, 0.6, 1.0], [f32(0.2), f32(0.4), f32(0.6), 1.0]),
    ],
    "set_hover_value_settings": [
        ("display_mode", "only_under_mouse", 1),
        ("font", "consola", 1),
        ("font_size", -3, -3),
        ("font_color", [], []),
        ("background_color", [0, 0, 0, 1], [0.0, 0.0, 0.0, 1.0]),
        ("border_color", [1, 1, 1, 1, 1], [1.0] * 5),
    ],
}

ENGINE_CALLS = {
    "set_camera_settings": "setCameraSettings",
    "set_crosshair_settings": "setCrosshairSettings",
    "set_draw_line_settings": "setDrawLineSettings",
    "set_hover_value_settings": "setHoverValueSettings",
}


@pytest.mark.parametrize("method", EVERY_KEYWORD, ids=EVERY_KEYWORD)
@pytest.mark.parametrize("by", ["position", "name-reversed"])
def test_every_keyword_reaches_its_field(plotter, method, by):
    rows = EVERY_KEYWORD[method]
    if by == "position":
        result = getattr(plotter, method)(*[given for _, given, _ in rows])
    else:
        result = getattr(plotter, method)(**{name: given for name, given, _ in reversed(rows)})
    assert result is None
    (entry,) = entries(plotter)
    assert entry["call"] == ENGINE_CALLS[method]
    assert list(entry["settings"].items()) == [(name, expected) for name, _, expected in rows]


def test_camera_always_sends_an_empty_subplot_index(plotter):
    plotter.set_camera_settings(1.0, 1.0, 1.0, 1.0, 1.0, True, True)
    assert entries(plotter)[-1]["linked_subplot_idx"] is None


# The draw line's width is a 32-bit field; the crosshair's width and the
# camera's speeds are doubles.
@pytest.mark.parametrize(
    ("method", "keyword", "given", "expected"),
    [
        pytest.param("set_draw_line_settings", "linewidth", 0.1, f32(0.1), id="draw-line-0.1"),
        pytest.param("set_draw_line_settings", "linewidth", 1e39, INF, id="draw-line-beyond-float"),
        pytest.param("set_draw_line_settings", "linewidth", -1e39, -INF, id="draw-line-below-float"),
        pytest.param("set_draw_line_settings", "linewidth", 2, 2.0, id="draw-line-int"),
        pytest.param("set_crosshair_settings", "linewidth", 0.1, 0.1, id="crosshair-0.1"),
        pytest.param("set_crosshair_settings", "linewidth", 1e39, 1e39, id="crosshair-beyond-float"),
        pytest.param("set_camera_settings", "wheel_speed", 0.1, 0.1, id="camera-0.1"),
        pytest.param("set_camera_settings", "mouse_zoom_speed", 1e39, 1e39, id="camera-beyond-float"),
    ],
)
def test_float_precision_by_field(plotter, method, keyword, given, expected):
    getattr(plotter, method)(**{keyword: given})
    assert entries(plotter)[-1]["settings"][keyword] == expected


@pytest.mark.parametrize(
    ("color", "expected"),
    [
        pytest.param([], [], id="empty"),
        pytest.param([1, 0, 0], [1.0, 0.0, 0.0], id="three"),
        pytest.param([0.1, 0.2, 0.3, 0.4, 0.5], [f32(v) for v in (0.1, 0.2, 0.3, 0.4, 0.5)], id="five"),
        pytest.param((0.5, 1e39), [0.5, INF], id="tuple-beyond-float"),
        pytest.param(range(2), [0.0, 1.0], id="range"),
    ],
)
def test_background_colour_passes_as_given(plotter, color, expected):
    assert plotter.set_background_color(color) is None
    assert entries(plotter) == [{"call": "setBackgroundColor", "color": expected}]


OPTIONAL_COLOURS = [
    ("set_crosshair_settings", "line_color"),
    ("set_crosshair_settings", "background_color"),
    ("set_crosshair_settings", "font_color"),
    ("set_draw_line_settings", "color"),
    ("set_hover_value_settings", "font_color"),
    ("set_hover_value_settings", "background_color"),
    ("set_hover_value_settings", "border_color"),
]


@pytest.mark.parametrize(("method", "keyword"), OPTIONAL_COLOURS, ids=[f"{m[4:-9]}-{k}" for m, k in OPTIONAL_COLOURS])
@pytest.mark.parametrize(
    ("color", "expected"),
    [
        pytest.param(None, None, id="none"),
        pytest.param([], [], id="empty"),
        pytest.param([1, 0.5, 0], [1.0, 0.5, 0.0], id="three"),
        pytest.param([0, 0, 0, 0, 1], [0.0, 0.0, 0.0, 0.0, 1.0], id="five"),
    ],
)
def test_optional_colour_is_empty_only_for_none(plotter, method, keyword, color, expected):
    getattr(plotter, method)(**{keyword: color})
    assert entries(plotter)[-1]["settings"][keyword] == expected


@pytest.mark.parametrize(
    ("call", "field", "expected"),
    [
        pytest.param(lambda p: p.set_crosshair_settings(font_size=2**31 - 1), "font_size", 2**31 - 1, id="largest-int"),
        pytest.param(
            lambda p: p.set_hover_value_settings(font_size=-(2**31)), "font_size", -(2**31), id="smallest-int"
        ),
        pytest.param(lambda p: p.set_crosshair_settings(on=0), "on", False, id="zero-as-bool"),
    ],
)
def test_values_at_the_edge_of_their_type_pass(plotter, call, field, expected):
    call(plotter)
    assert entries(plotter)[-1]["settings"][field] == expected


@pytest.mark.parametrize(
    "call",
    [
        pytest.param(lambda p: p.set_background_color(), id="background-missing"),
        pytest.param(lambda p: p.set_background_color(None), id="background-none"),
        pytest.param(lambda p: p.set_background_color("red"), id="background-str"),
        pytest.param(lambda p: p.set_background_color([1, "0", 0]), id="background-str-element"),
        pytest.param(lambda p: p.set_camera_settings(key_zoom_speed="fast"), id="camera-str-speed"),
        pytest.param(lambda p: p.set_camera_settings(linked_subplot_idx=0), id="camera-unknown-keyword"),
        pytest.param(lambda p: p.set_crosshair_settings(font_size=2**31), id="crosshair-font-size-beyond-int"),
        pytest.param(lambda p: p.set_crosshair_settings(font_size=10.0), id="crosshair-float-font-size"),
        pytest.param(lambda p: p.set_crosshair_settings(font=None), id="crosshair-none-font"),
        pytest.param(lambda p: p.set_crosshair_settings(line_color="red"), id="crosshair-str-colour"),
        pytest.param(lambda p: p.set_draw_line_settings(linewidth=None), id="draw-line-none-width"),
        pytest.param(lambda p: p.set_hover_value_settings(font_size=-(2**31) - 1), id="hover-font-size-below-int"),
        pytest.param(lambda p: p.set_hover_value_settings(display_mode=2), id="hover-int-display-mode"),
    ],
)
def test_arguments_that_do_not_convert_are_type_errors(plotter, call):
    assert_refused_before_engine(plotter, call, match="incompatible function arguments")


# Conversion runs before any name is parsed, and display_mode is parsed
# before font.
@pytest.mark.parametrize(
    ("call", "error", "message"),
    [
        pytest.param(
            lambda p: p.set_hover_value_settings("bad", "bad"),
            ValueError,
            "Invalid display mode.",
            id="display-mode-before-font",
        ),
        pytest.param(
            lambda p: p.set_hover_value_settings(font="Arial"), ValueError, "Invalid font.", id="font-capitalised"
        ),
        pytest.param(
            lambda p: p.set_hover_value_settings("bad", "bad", 10, "red"), TypeError, None, id="colour-before-names"
        ),
        pytest.param(
            lambda p: p.set_hover_value_settings("bad", font_size=2**31),
            TypeError,
            None,
            id="font-size-before-display-mode",
        ),
        pytest.param(
            lambda p: p.set_crosshair_settings(font="bad", line_color=["x"]),
            TypeError,
            None,
            id="crosshair-colour-before-font",
        ),
        pytest.param(
            lambda p: p.set_crosshair_settings(font="bad", font_size=1.5),
            TypeError,
            None,
            id="crosshair-font-size-before-font",
        ),
    ],
)
def test_failure_precedence(plotter, call, error, message):
    assert_refused_before_engine(plotter, call, error, message=message)


def test_engine_exceptions_pass_through(plotter):
    mirovanta_journal.arm_failure("out_of_range", "no crosshair here")
    with pytest.raises(IndexError, match="no crosshair here"):
        plotter.set_crosshair_settings()


def test_uninitialised_plotter_is_refused():
    bare = quintarel.Plotter.__new__(quintarel.Plotter)
    with pytest.raises(TypeError, match="was not initialised"):
        bare.set_hover_value_settings()
