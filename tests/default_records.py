"""The records the engine must receive when a method is called without its
optional arguments: the default instances, field by field in order, with
32-bit fields as the exact Python floats they widen to."""

import struct


def from_bits(bits):
    """The Python float equal to the 32-bit float with this bit pattern."""
    return struct.unpack("<f", struct.pack("<I", bits))[0]


# The 32-bit colour components of the defaults, as Python shows them.
C8, C153, C129 = 0.0313725508749485, 0.6000000238418579, 0.5058823823928833
C244, C52, C68 = 0.95686274766922, 0.20392157137393951, 0.2666666805744171
TEAL = [C8, C153, C129, 1.0]
RED = [C244, C52, C68, 1.0]
SCATTER_BLUE = [0.11999999731779099, 0.46000000834465027, 0.699999988079071, 1.0]
TICK_SIZE = from_bits(0x3CCCCCCD)
GRIDLINE_WIDTH = from_bits(0x3ECCCCCD)


AXIS_COMMON = {
    "min_num_ticks": 6,
    "max_num_ticks": 12,
    "tick_linewidth": 1.0,
    "tick_size": TICK_SIZE,
    "show_gridline": True,
    "gridline_width": GRIDLINE_WIDTH,
    "axis_linewidth": 1.0,
}


def axis_record(init_num_ticks, show_ticks, tick_label_decimal_places):
    record = {
        **AXIS_COMMON,
        "init_num_ticks": init_num_ticks,
        "show_ticks": show_ticks,
        "tick_label_decimal_places": tick_label_decimal_places,
        "gridline_color": None,
        "axis_color": None,
        "font_color": None,
    }
    order = [
        "min_num_ticks",
        "max_num_ticks",
        "init_num_ticks",
        "show_ticks",
        "tick_linewidth",
        "tick_size",
        "show_gridline",
        "gridline_width",
        "axis_linewidth",
        "tick_label_decimal_places",
        "gridline_color",
        "axis_color",
        "font_color",
    ]
    return {name: record[name] for name in order}


CAMERA = {
    "key_zoom_speed": 2.5,
    "mouse_zoom_speed": 0.012,
    "key_pan_speed": 0.35,
    "mouse_pan_speed": 0.7,
    "wheel_speed": 0.002,
    "lock_most_recent_date": False,
    "fix_zoom_at_edge": False,
}
CROSSHAIR = {
    "on": True,
    "font": 0,
    "font_size": 10,
    "linewidth": 1.0,
    "line_color": None,
    "background_color": None,
    "font_color": None,
}
DRAW_LINE = {"linewidth": 0.25, "color": None}
HOVER = {
    "display_mode": 0,
    "font": 0,
    "font_size": 10,
    "font_color": None,
    "background_color": None,
    "border_color": None,
}
X_AXIS = axis_record(8, True, None)
Y_AXIS = axis_record(12, False, 2)
AXIS_LABEL = {"font": 0, "weight": b"bold", "font_size": 12, "color": None}
TITLE_LABEL = {"font": 0, "weight": b"extrabold", "font_size": 12, "color": None}
LEGEND = {
    "legend_size_scalar": 1.0,
    "x_box_pad": 10.0,
    "y_box_pad": 2.0,
    "line_width": 35.0,
    "line_height": 7.5,
    "x_line_pad_left": 5.0,
    "x_line_pad_right": 5.0,
    "x_text_pad_right": 2.0,
    "y_inter_item_pad": 5.0,
    "y_item_pad": 2.0,
    "font": 0,
    "font_size": 15,
    "font_color": None,
    "box_color": [1.0, 1.0, 1.0, 0.0],
}
CANDLESTICK = {
    "up_color": TEAL,
    "down_color": RED,
    "mode": 0,
    "candle_width_ratio": 0.75,
    "cap_width_ratio": 0.5,
    "line_mode_linewidth": 1.0,
    "line_mode_miter_limit": 3.0,
    "line_mode_basic_line": False,
}
LINE = {"color": [0.5, 0.5, 0.5, 1.0], "width": 0.5, "miter_limit": 3.0, "basic_line": False}
BAR = {"color": TEAL, "width_ratio": 0.75, "min_value": None}
SCATTER = {
    "shape": 3,
    "color": SCATTER_BLUE,
    "fixed_size": True,
    "marker_size_fixed": 0.025,
    "marker_size_free": 10.0,
}
