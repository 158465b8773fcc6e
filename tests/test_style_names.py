"""The strict style-name parsers, reached through every method that uses them:
exact names give their values, anything else a ValueError with the parser's
message and no engine call."""

import numpy as np
import pytest
from helpers import assert_refused_before_engine, last_call

import quintarel

ARRAY = np.zeros(2, np.float32)
POSITIONS = np.zeros(2, np.int32)

# Each method that parses a font, and where the parsed value lands.
FONT_USERS = {
    "crosshair": lambda p, font: p.set_crosshair_settings(font=font),
    "hover": lambda p, font: p.set_hover_value_settings(font=font),
    "x-label": lambda p, font: p.set_x_label("t", font=font),
    "y-label": lambda p, font: p.set_y_label("t", font=font),
    "title": lambda p, font: p.set_title("t", font=font),
    "legend": lambda p, font: p.set_legend(quintarel.StringVector(), font=font),
}

# Near misses that an exact, case-sensitive comparison must refuse.
NOT_FONTS = ["Arial", "arial ", " arial", "", "ari", "consolas"]


@pytest.mark.parametrize("use", FONT_USERS.values(), ids=FONT_USERS.keys())
@pytest.mark.parametrize(
    ("name", "value"),
    [
        pytest.param("arial", 0, id="arial"),
        pytest.param("consola", 1, id="consola"),
        pytest.param(b"consola", 1, id="bytes"),
    ],
)
def test_font_names(plotter, use, name, value):
    use(plotter, name)
    assert last_call(plotter)["settings"]["font"] == value


@pytest.mark.parametrize("use", FONT_USERS.values(), ids=FONT_USERS.keys())
@pytest.mark.parametrize("name", NOT_FONTS, ids=repr)
def test_font_near_misses_are_refused(plotter, use, name):
    assert_refused_before_engine(plotter, lambda p: use(p, name), ValueError, message="Invalid font.")


@pytest.mark.parametrize(
    ("name", "value"),
    [
        pytest.param("always_show", 0, id="always-show"),
        pytest.param("only_under_mouse", 1, id="only-under-mouse"),
        pytest.param("off", 2, id="off"),
    ],
)
def test_display_modes(plotter, name, value):
    plotter.set_hover_value_settings(display_mode=name)
    assert last_call(plotter)["settings"]["display_mode"] == value


@pytest.mark.parametrize("name", ["OFF", "Off", "off ", "", "always", "only_under_mouse_"], ids=repr)
def test_display_mode_near_misses_are_refused(plotter, name):
    assert_refused_before_engine(
        plotter, lambda p: p.set_hover_value_settings(display_mode=name), ValueError, message="Invalid display mode."
    )


CANDLE_MODES = [("full", 0), ("body_only", 1), ("no_caps", 2), ("line_open", 3), ("line_close", 4)]


@pytest.mark.parametrize(("name", "value"), CANDLE_MODES, ids=[n for n, _ in CANDLE_MODES])
@pytest.mark.parametrize(
    "dates", [pytest.param(None, id="no-dates"), pytest.param(quintarel.DatetimeVector(), id="datetime-dates")]
)
def test_candlestick_modes(plotter, name, value, dates):
    plotter.candlestick(ARRAY, ARRAY, ARRAY, ARRAY, dates=dates, mode=name)
    assert last_call(plotter)["settings"]["mode"] == value


@pytest.mark.parametrize("name", ["line", "Full", "full ", "", "line-close", "body"], ids=repr)
@pytest.mark.parametrize(
    "dates", [pytest.param(None, id="no-dates"), pytest.param(quintarel.DatetimeVector(), id="datetime-dates")]
)
def test_candlestick_mode_near_misses_are_refused(plotter, name, dates):
    assert_refused_before_engine(
        plotter,
        lambda p: p.candlestick(ARRAY, ARRAY, ARRAY, ARRAY, dates=dates, mode=name),
        ValueError,
        message="Invalid candle stick mode.'",
    )


SHAPES = [("circle", 0), ("triangle_up", 1), ("triangle_down", 2), ("cross", 3)]


@pytest.mark.parametrize(("name", "value"), SHAPES, ids=[n for n, _ in SHAPES])
def test_scatter_shapes(plotter, name, value):
    plotter.scatter(POSITIONS, ARRAY, shape=name)
    assert last_call(plotter)["settings"]["shape"] == value


@pytest.mark.parametrize("name", ["triangle", "Cross", "cross ", "", "square", "triangle_left"], ids=repr)
def test_scatter_shape_near_misses_are_refused(plotter, name):
    assert_refused_before_engine(
        plotter, lambda p: p.scatter(POSITIONS, ARRAY, shape=name), ValueError, message="Invalid scatter shape."
    )


def test_a_name_cut_at_a_nul_is_not_the_name(plotter):
    assert_refused_before_engine(plotter, lambda p: p.set_title("t", font="arial\0"), ValueError, match="Invalid font.")
