// Journal values of the settings records, field by field in declaration order.
#include "journal_values.h"

namespace mirovanta_journal::internal {

namespace {
// Wraps alternating names and values as one Record value. This is distinct from the header's
// record(journal, entry), which takes a CallJournal pointer and an Entry.
template <typename... Args> Value record(const Args &...args) {
    Record r;
    addFields(r, args...);
    return {std::move(r)};
}
} // namespace

// Fields follow PlotterArgs' declaration order. The enums color_mode and axis_tick_label_font are
// recorded as int32 values, so ColorMode::Alternate reads as 1.
Value toValue(const PlotterArgs &r) {
    return record("width", r.width, "height", r.height, "color_mode", r.color_mode,
                  "anti_aliasing_samples", r.anti_aliasing_samples, "axis_tick_label_font",
                  r.axis_tick_label_font, "axis_tick_label_font_size", r.axis_tick_label_font_size,
                  "axis_right", r.axis_right, "width_margin_size", r.width_margin_size,
                  "height_margin_size", r.height_margin_size);
}

// The two bools follow the five speeds, as in the record's declaration, so the Python dict keeps
// that key order.
Value toValue(const CameraSettings &r) {
    return record("key_zoom_speed", r.key_zoom_speed, "mouse_zoom_speed", r.mouse_zoom_speed,
                  "key_pan_speed", r.key_pan_speed, "mouse_pan_speed", r.mouse_pan_speed,
                  "wheel_speed", r.wheel_speed, "lock_most_recent_date", r.lock_most_recent_date,
                  "fix_zoom_at_edge", r.fix_zoom_at_edge);
}

// Each optional colour is recorded as None or a list of doubles. font_size is an int64 and
// linewidth a double.
Value toValue(const CrosshairSettings &r) {
    return record("on", r.on, "font", r.font, "font_size", r.font_size, "linewidth", r.linewidth,
                  "line_color", r.line_color, "background_color", r.background_color, "font_color",
                  r.font_color);
}

// linewidth is a float widened exactly to double; color may be None.
Value toValue(const DrawLineSettings &r) {
    return record("linewidth", r.linewidth, "color", r.color);
}

// display_mode goes as its int32 value: HoverDisplayMode::Off is 2.
Value toValue(const HoverValueSettings &r) {
    return record("display_mode", r.display_mode, "font", r.font, "font_size", r.font_size,
                  "font_color", r.font_color, "background_color", r.background_color,
                  "border_color", r.border_color);
}

// One template serves both axis records because it reads their fields by name. A field added here
// must exist in both XAxisSettings and YAxisSettings, or both fail to compile.
template <typename Axis> static Value axisValue(const Axis &r) {
    return record("min_num_ticks", r.min_num_ticks, "max_num_ticks", r.max_num_ticks,
                  "init_num_ticks", r.init_num_ticks, "show_ticks", r.show_ticks, "tick_linewidth",
                  r.tick_linewidth, "tick_size", r.tick_size, "show_gridline", r.show_gridline,
                  "gridline_width", r.gridline_width, "axis_linewidth", r.axis_linewidth,
                  "tick_label_decimal_places", r.tick_label_decimal_places, "gridline_color",
                  r.gridline_color, "axis_color", r.axis_color, "font_color", r.font_color);
}
// Same field list as the Y axis; only the record type differs.
Value toValue(const XAxisSettings &r) {
    return axisValue(r);
}
Value toValue(const YAxisSettings &r) {
    return axisValue(r);
}

// The same template reads both label records by name. weight is a std::string, so the test module
// hands it to Python as bytes.
template <typename Label> static Value labelValue(const Label &r) {
    return record("font", r.font, "weight", r.weight, "font_size", r.font_size, "color", r.color);
}
Value toValue(const AxisLabelSettings &r) {
    return labelValue(r);
}
Value toValue(const TitleLabelSettings &r) {
    return labelValue(r);
}

// font_color may be None, but box_color is not optional, so it is always a list.
Value toValue(const LegendSettings &r) {
    return record("legend_size_scalar", r.legend_size_scalar, "x_box_pad", r.x_box_pad, "y_box_pad",
                  r.y_box_pad, "line_width", r.line_width, "line_height", r.line_height,
                  "x_line_pad_left", r.x_line_pad_left, "x_line_pad_right", r.x_line_pad_right,
                  "x_text_pad_right", r.x_text_pad_right, "y_inter_item_pad", r.y_inter_item_pad,
                  "y_item_pad", r.y_item_pad, "font", r.font, "font_size", r.font_size,
                  "font_color", r.font_color, "box_color", r.box_color);
}

// up_color and down_color are required vectors and always lists. mode is recorded as an int32
// (LineClose is 4).
Value toValue(const CandlestickSettings &r) {
    return record("up_color", r.up_color, "down_color", r.down_color, "mode", r.mode,
                  "candle_width_ratio", r.candle_width_ratio, "cap_width_ratio", r.cap_width_ratio,
                  "line_mode_linewidth", r.line_mode_linewidth, "line_mode_miter_limit",
                  r.line_mode_miter_limit, "line_mode_basic_line", r.line_mode_basic_line);
}

// width and miter_limit are doubles, recorded as they are, with no float rounding.
Value toValue(const LineSettings &r) {
    return record("color", r.color, "width", r.width, "miter_limit", r.miter_limit, "basic_line",
                  r.basic_line);
}

// min_value is an optional float: recorded as None or as the exactly widened double.
Value toValue(const BarSettings &r) {
    return record("color", r.color, "width_ratio", r.width_ratio, "min_value", r.min_value);
}

// shape is recorded as an int32 value: ScatterShape::Cross is 3.
Value toValue(const ScatterSettings &r) {
    return record("shape", r.shape, "color", r.color, "fixed_size", r.fixed_size,
                  "marker_size_fixed", r.marker_size_fixed, "marker_size_free", r.marker_size_free);
}

} // namespace mirovanta_journal::internal
