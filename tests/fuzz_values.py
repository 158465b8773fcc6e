"""Awkward argument values and call shapes shared by the fuzz tests.

A module of its own rather than conftest.py, so that the fuzz tests import
exactly what they draw from, and the values stay one pool.
"""

import datetime as dt
import os

import numpy as np
from hypothesis import HealthCheck, settings
from hypothesis import strategies as st

import quintarel

EXAMPLES = int(os.environ.get("QUINTAREL_FUZZ_EXAMPLES", "200"))
ALLOWED = (TypeError, ValueError, IndexError, OverflowError, RuntimeError)


class Int(int):
    pass


class Float(float):
    pass


class Str(str):
    pass


class List(list):
    pass


class Array(np.ndarray):
    pass


class Datetime(dt.datetime):
    pass


class Date(dt.date):
    pass


def array_values():
    base = np.linspace(-5, 5, 24, dtype=np.float32)
    read_only = base.copy()
    read_only.flags.writeable = False
    with_nan = base.copy()
    with_nan[::3] = np.nan
    with_nan[1::5] = np.inf
    return [
        base,
        base[::2],
        base[::-1],
        base[:0],
        np.broadcast_to(np.float32(2), (9,)),
        base.reshape(4, 6),
        np.asfortranarray(base.reshape(4, 6)),
        base.reshape(4, 6)[:, 1],
        np.zeros((3, 0), np.float32),
        np.frombuffer(bytes(97), dtype=np.float32, count=24, offset=1),  # misaligned
        np.array(1.5, np.float32),
        base.astype(">f4"),
        read_only,
        with_nan,
        base.astype(np.float64),
        base.astype(np.int32),
        base.astype(np.int64),
        np.arange(6, dtype=np.int32)[::-1],
        base.view(Array),
        np.array(["x", "y"]),
        np.array([object(), 1], dtype=object),
        np.datetime64("2020-01-01"),
        np.float32(3),
    ]


def pool():
    strings = quintarel.StringVector(["a", "b", "c"])
    dates = quintarel.DatetimeVector([dt.datetime(2024, 1, 1, i) for i in range(5)])
    return [
        None,
        True,
        False,
        0,
        1,
        2,
        -1,
        7,
        2**31 - 1,
        -(2**31),
        2**31,
        2**32,
        2**63,
        -(2**64),
        Int(3),
        0.0,
        -0.0,
        0.5,
        2.5,
        1e39,
        float("nan"),
        float("inf"),
        float("-inf"),
        Float(0.25),
        "",
        "arial",
        "consola",
        "light",
        "full",
        "line_close",
        "cross",
        "circle",
        "always_show",
        "off",
        "é€",
        Str("arial"),
        b"",
        b"\xff\xfe",
        bytearray(b"full"),
        [],
        [0.5, 0.5, 0.5],
        [1, 0, 0, 1, 0.5],
        (0.1, 0.2),
        [float("nan")],
        List([1.0, 2.0]),
        ["a", "b"],
        [[1.0]],
        [dt.datetime(2024, 1, 1)],
        {0.5},
        {"a": 1},
        strings,
        quintarel.StringVector([b"\xff\xfe"]),
        quintarel.StringVector([]),
        dates,
        quintarel.DatetimeVector([]),
        # never initialised: refused like any argument that does not convert
        quintarel.StringVector.__new__(quintarel.StringVector),
        quintarel.DatetimeVector.__new__(quintarel.DatetimeVector),
        dt.datetime(2024, 3, 1, 12, 30),
        dt.datetime(2024, 3, 1, tzinfo=dt.timezone(dt.timedelta(hours=2))),
        dt.datetime(1, 1, 1),
        dt.datetime(9999, 12, 31, 23, 59, 59, 999999),
        dt.date(2024, 3, 1),
        dt.time(12, 30),
        Datetime(2020, 1, 1),
        Date(2020, 1, 1),
        dt.timedelta(seconds=60),
        dt.timedelta(microseconds=1),
        dt.timedelta(days=10**6),
        object(),
        *array_values(),
    ]


POOL = pool()
values = st.sampled_from(POOL)

# name -> keyword names in order; the constructor is "__init__".
SIGNATURES = {
    "__init__": ["width", "height", "color_mode", "anti_aliasing_samples", "axis_tick_label_font",
                 "axis_tick_label_font_size", "axis_right", "width_margin_size", "height_margin_size"],
    "start": [],
    "set_background_color": ["color"],
    "set_camera_settings": ["key_zoom_speed", "mouse_zoom_speed", "key_pan_speed", "mouse_pan_speed",
                            "wheel_speed", "lock_most_recent_date", "fix_zoom_at_edge"],
    "set_crosshair_settings": ["on", "font", "font_size", "linewidth", "line_color", "background_color",
                               "font_color"],
    "set_draw_line_settings": ["linewidth", "color"],
    "set_hover_value_settings": ["display_mode", "font", "font_size", "font_color", "background_color",
                                 "border_color"],
    "set_x_axis_settings": ["min_num_ticks", "max_num_ticks", "init_num_ticks", "show_ticks", "tick_linewidth",
                            "tick_size", "show_gridline", "gridline_width", "axis_linewidth", "gridline_color",
                            "axis_color", "font_color", "linked_subplot_idx"],
    "set_y_axis_settings": ["min_num_ticks", "max_num_ticks", "init_num_ticks", "show_ticks", "tick_linewidth",
                            "tick_size", "show_gridline", "gridline_width", "axis_linewidth",
                            "tick_label_decimal_places", "gridline_color", "axis_color", "font_color",
                            "linked_subplot_idx"],
    "pin_y_axis": ["on", "linked_subplot_idx"],
    "set_y_limits": ["min", "max", "linked_subplot_idx"],
    "set_x_limits": ["min", "max"],
    "link_y_axes": ["on"],
    "set_y_label": ["text", "font", "weight", "font_size", "color"],
    "set_x_label": ["text", "font", "weight", "font_size", "color"],
    "set_title": ["text", "font", "weight", "font_size", "color"],
    "set_legend": ["label_names", "linked_subplot_idx", "legend_size_scalar", "x_box_pad", "y_box_pad",
                   "line_width", "line_height", "x_line_pad_left", "x_line_pad_right", "x_text_pad_right",
                   "y_inter_item_pad", "y_item_pad", "font", "font_size", "font_color", "box_color"],
    "add_subplot": ["row", "col", "row_span", "col_span"],
    "set_active_subplot": ["row", "col"],
    "resize_linked_subplots": ["y_heights"],
    "add_linked_subplot": ["height_as_proportion"],
    "_grab_frame_buffer": ["row", "col"],
    "resize": ["width", "height"],
    "candlestick": ["open", "high", "low", "close", "dates", "linked_subplot_idx", "up_color", "down_color",
                    "mode", "candle_width_ratio", "cap_width_ratio", "line_mode_linewidth",
                    "line_mode_miter_limit", "line_mode_basic_line"],
    "line": ["y", "dates", "linked_subplot_idx", "color", "width", "miter_limit", "basic_line"],
    "bar": ["y", "dates", "linked_subplot_idx", "color", "width_ratio", "min_value"],
    "scatter": ["x", "y", "linked_subplot_idx", "shape", "color", "fixed_size", "marker_size_fixed",
                "marker_size_free"],
}


@st.composite
def arguments(draw, keywords):
    """Positional values for a prefix of the keywords, then some keywords by name."""
    count = draw(st.integers(0, len(keywords) + 1))
    positional = [draw(values) for _ in range(count)]
    named = draw(st.lists(st.sampled_from(keywords + ["no_such_keyword"]), unique=True, max_size=4)) if keywords else []
    return positional, {name: draw(values) for name in named}


def fuzz_settings(**overrides):
    """Reproducible runs of EXAMPLES examples each, nothing kept between runs."""
    return settings(
        max_examples=EXAMPLES,
        derandomize=True,
        database=None,
        deadline=None,
        suppress_health_check=list(HealthCheck),
        **overrides,
    )
