// Background, camera, crosshair, draw-line and hover settings.
#include "pybind.h"

#include "adapters.h"
#include "default_settings.h"
#include "register.h"
#include "style_names.h"

namespace quintarel {

namespace {

// Builds CrosshairSettings from the keywords; parseFont converts the font name and each optional
// colour is moved in.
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

// The display mode name is parsed first and the font name second. Both results go into
// HoverValueSettings together with the three colours.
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

} // namespace

// Defaults come from the default settings structs, except the font and display-mode names, which
// are written as strings that Python passes. set_background_color has no default, so its color is
// required.
void registerStyle(PlotterClass &plotter) {
    plotter.def("set_background_color", &Plotter::setBackgroundColor, py::arg("color"));

    const CameraSettings &cam = defaultCameraSettings;
    // Every camera keyword defaults to a field of defaultCameraSettings, listed in the order the
    // lambda takes them.
    plotter.def(
        "set_camera_settings",
        [](Plotter &p, double key_zoom_speed, double mouse_zoom_speed, double key_pan_speed,
           double mouse_pan_speed, double wheel_speed, bool lock_most_recent_date,
           bool fix_zoom_at_edge) {
            // Only the settings cross from Python; the subplot argument is fixed at std::nullopt.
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
    // The colour defaults come straight from ch, so an omitted colour keyword passes the same
    // OptionalColour that the defaults hold.
    plotter.def("set_crosshair_settings", &setCrosshairSettingsBinding, py::arg_v("on", ch.on),
                py::arg_v("font", "arial"), py::arg_v("font_size", ch.font_size),
                py::arg_v("linewidth", ch.linewidth), py::arg_v("line_color", ch.line_color),
                py::arg_v("background_color", ch.background_color),
                py::arg_v("font_color", ch.font_color));

    const DrawLineSettings &dl = defaultDrawLineSettings;
    plotter.def(
        "set_draw_line_settings",
        [](Plotter &p, double linewidth, OptionalColour color) {
            // The linewidth keyword is a double and is cast to float here; its default is cast the
            // other way, to double, to match the parameter.
            p.setDrawLineSettings(
                DrawLineSettings{static_cast<float>(linewidth), std::move(color)});
        },
        py::arg_v("linewidth", static_cast<double>(dl.linewidth)), py::arg_v("color", dl.color));

    const HoverValueSettings &hv = defaultHoverValueSettings;
    // The two name defaults are not read from hv, so changing hv's font or display mode leaves the
    // Python defaults as they are.
    plotter.def("set_hover_value_settings", &setHoverValueSettingsBinding,
                py::arg_v("display_mode", "always_show"), py::arg_v("font", "arial"),
                py::arg_v("font_size", hv.font_size), py::arg_v("font_color", hv.font_color),
                py::arg_v("background_color", hv.background_color),
                py::arg_v("border_color", hv.border_color));
}

} // namespace quintarel
