// Background, camera, crosshair, draw-line, hover and axis settings.
#include "pybind.h"

#include "adapters.h"
#include "default_settings.h"
#include "register.h"
#include "style_names.h"

namespace quintarel {

namespace {

// Turns the font name into an engine value with parseFont and moves the three optional colours
// into CrosshairSettings.
void setCrosshairSettingsBinding(Plotter &plotter,
                                 bool on,
                                 const std::string &font,
                                 int font_size,
                                 double linewidth,
                                 OptionalColour line_color,
                                 OptionalColour background_color,
                                 OptionalColour font_color) {
    plotter.setCrosshairSettings(
        CrosshairSettings{on, parseFont(font), font_size, linewidth, std::move(line_color),
                          std::move(background_color), std::move(font_color)});
}

// Parses the display mode and font names, then builds HoverValueSettings with the three optional
// colours moved in.
void setHoverValueSettingsBinding(Plotter &plotter,
                                  const std::string &display_mode,
                                  const std::string &font,
                                  int font_size,
                                  OptionalColour font_color,
                                  OptionalColour background_color,
                                  OptionalColour border_color) {
    const HoverDisplayMode mode = parseDisplayMode(display_mode);
    plotter.setHoverValueSettings(
        HoverValueSettings{mode, parseFont(font), font_size, std::move(font_color),
                           std::move(background_color), std::move(border_color)});
}

// One adapter for both axes. The y axis takes the decimal places of its tick
// labels as a plain int that always engages the field; the x axis has no such
// keyword (an empty pack) and leaves the field empty.
template <typename Axis, void (Plotter::*Set)(Axis, std::optional<int>), typename... DecimalPlaces>
void axisSettingsBinding(Plotter &plotter,
                         int min_num_ticks,
                         int max_num_ticks,
                         int init_num_ticks,
                         bool show_ticks,
                         float tick_linewidth,
                         float tick_size,
                         bool show_gridline,
                         float gridline_width,
                         float axis_linewidth,
                         DecimalPlaces... tick_label_decimal_places,
                         OptionalColour gridline_color,
                         OptionalColour axis_color,
                         OptionalColour font_color,
                         std::optional<int> linked_subplot_idx) {
    // The pack may hold zero ints or one. With two, the comma fold below would keep only the last
    // value.
    static_assert(sizeof...(DecimalPlaces) <= 1 && (std::is_same_v<DecimalPlaces, int> && ...));
    // decimal_places starts empty and the comma fold assigns the single pack value. For example, y
    // with tick_label_decimal_places=2 gives an engaged 2, while x's empty pack folds to nothing
    // and leaves it empty.
    std::optional<int> decimal_places;
    ((decimal_places = tick_label_decimal_places), ...);
    (plotter.*Set)(Axis{min_num_ticks, max_num_ticks, init_num_ticks, show_ticks, tick_linewidth,
                        tick_size, show_gridline, gridline_width, axis_linewidth, decimal_places,
                        std::move(gridline_color), std::move(axis_color), std::move(font_color)},
                   linked_subplot_idx);
}

// This instantiation has no pack arguments, so its signature has no decimal-places parameter.
constexpr auto setXAxisSettingsBinding =
    &axisSettingsBinding<XAxisSettings, &Plotter::setXAxisSettings>;
// The trailing int adds the decimal-places parameter, placed after axis_linewidth and before the
// three colours.
constexpr auto setYAxisSettingsBinding =
    &axisSettingsBinding<YAxisSettings, &Plotter::setYAxisSettings, int>;

// Returns the keywords for the nine tick and line parameters in the order the binding declares
// them, with defaults taken from the given axis settings.
template <typename Axis> auto tickKeywords(const Axis &d) {
    return std::make_tuple(
        py::arg_v("min_num_ticks", d.min_num_ticks), py::arg_v("max_num_ticks", d.max_num_ticks),
        py::arg_v("init_num_ticks", d.init_num_ticks), py::arg_v("show_ticks", d.show_ticks),
        py::arg_v("tick_linewidth", d.tick_linewidth), py::arg_v("tick_size", d.tick_size),
        py::arg_v("show_gridline", d.show_gridline), py::arg_v("gridline_width", d.gridline_width),
        py::arg_v("axis_linewidth", d.axis_linewidth));
}

// All four keywords default to None; an omitted linked_subplot_idx reaches the setter as an empty
// optional.
auto colourAndSubplotKeywords() {
    return std::make_tuple(py::arg_v("gridline_color", py::none()),
                           py::arg_v("axis_color", py::none()), py::arg_v("font_color", py::none()),
                           py::arg_v("linked_subplot_idx", py::none()));
}

// def takes its keywords as separate arguments, so std::apply unpacks the tuple into one call. The
// lambda captures by reference, which works because it runs before defWithKeywords returns.
template <typename Function, typename Keywords>
void defWithKeywords(PlotterClass &plotter, const char *name, Function f, Keywords keywords) {
    std::apply([&](auto &&...k) { plotter.def(name, f, std::move(k)...); }, std::move(keywords));
}

} // namespace

void registerStyle(PlotterClass &plotter) {
    // color has no default, so the caller must always pass one.
    plotter.def("set_background_color", &Plotter::setBackgroundColor, py::arg("color"));

    const CameraSettings &cam = defaultCameraSettings;
    plotter.def(
        "set_camera_settings",
        [](Plotter &p, double key_zoom_speed, double mouse_zoom_speed, double key_pan_speed,
           double mouse_pan_speed, double wheel_speed, bool lock_most_recent_date,
           bool fix_zoom_at_edge) {
            // The second argument is always std::nullopt, so this Python method gives no way to
            // name a subplot.
            p.setCameraSettings(CameraSettings{key_zoom_speed, mouse_zoom_speed, key_pan_speed,
                                               mouse_pan_speed, wheel_speed, lock_most_recent_date,
                                               fix_zoom_at_edge},
                                std::nullopt);
        },
        py::arg_v("key_zoom_speed", cam.key_zoom_speed),
        py::arg_v("mouse_zoom_speed", cam.mouse_zoom_speed),
        py::arg_v("key_pan_speed", cam.key_pan_speed),
        py::arg_v("mouse_pan_speed", cam.mouse_pan_speed),
        py::arg_v("wheel_speed", cam.wheel_speed),
        py::arg_v("lock_most_recent_date", cam.lock_most_recent_date),
        py::arg_v("fix_zoom_at_edge", cam.fix_zoom_at_edge));

    const CrosshairSettings &ch = defaultCrosshairSettings;
    // The font default is written as a name because the struct keeps the value that parseFont
    // produced.
    plotter.def("set_crosshair_settings", &setCrosshairSettingsBinding, py::arg_v("on", ch.on),
                py::arg_v("font", "arial"), py::arg_v("font_size", ch.font_size),
                py::arg_v("linewidth", ch.linewidth), py::arg_v("line_color", ch.line_color),
                py::arg_v("background_color", ch.background_color),
                py::arg_v("font_color", ch.font_color));

    const DrawLineSettings &dl = defaultDrawLineSettings;
    plotter.def(
        "set_draw_line_settings",
        [](Plotter &p, double linewidth, OptionalColour color) {
            // linewidth arrives as a double and is narrowed to float for DrawLineSettings; its
            // default is widened to double to match.
            p.setDrawLineSettings(
                DrawLineSettings{static_cast<float>(linewidth), std::move(color)});
        },
        py::arg_v("linewidth", static_cast<double>(dl.linewidth)), py::arg_v("color", dl.color));

    const HoverValueSettings &hv = defaultHoverValueSettings;
    // The display mode and font defaults are names written here, not values read from hv.
    plotter.def("set_hover_value_settings", &setHoverValueSettingsBinding,
                py::arg_v("display_mode", "always_show"), py::arg_v("font", "arial"),
                py::arg_v("font_size", hv.font_size), py::arg_v("font_color", hv.font_color),
                py::arg_v("background_color", hv.background_color),
                py::arg_v("border_color", hv.border_color));
}

void registerAxisSettings(PlotterClass &plotter) {
    // Keywords must line up with the parameters by position. For x, the tick keywords run straight
    // into the colour and subplot keywords, matching the empty pack.
    defWithKeywords(plotter, "set_x_axis_settings", setXAxisSettingsBinding,
                    std::tuple_cat(tickKeywords(defaultXAxisSettings), colourAndSubplotKeywords()));
    const YAxisSettings &y = defaultYAxisSettings;
    // For y, the decimal-places keyword sits between the two groups, where the int parameter is.
    // Its default dereferences the y default settings' field, so that field must be engaged.
    defWithKeywords(plotter, "set_y_axis_settings", setYAxisSettingsBinding,
                    std::tuple_cat(tickKeywords(y),
                                   std::make_tuple(py::arg_v("tick_label_decimal_places",
                                                             *y.tick_label_decimal_places)),
                                   colourAndSubplotKeywords()));
}

} // namespace quintarel
