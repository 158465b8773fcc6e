// Plotter construction, start, frame grab and resizing.
#include "pybind.h"

#include "adapters.h"
#include "default_settings.h"
#include "register.h"
#include "style_names.h"

namespace quintarel {

namespace {

// Backs Plotter.__init__: colorModeOf and tickLabelFontOf turn the two string keywords into engine
// values, the other arguments pass through unchanged, and the new Plotter is returned in the
// unique_ptr holder the class is declared with.
std::unique_ptr<Plotter> construct(int width,
                                   int height,
                                   const std::string &color_mode,
                                   int anti_aliasing_samples,
                                   const std::string &axis_tick_label_font,
                                   int axis_tick_label_font_size,
                                   bool axis_right,
                                   int width_margin_size,
                                   int height_margin_size) {
    // The values are listed by position in PlotterArgs' order, so swapping two neighbouring ints
    // such as width and height would still compile.
    PlotterArgs args{width,
                     height,
                     colorModeOf(color_mode),
                     anti_aliasing_samples,
                     tickLabelFontOf(axis_tick_label_font),
                     axis_tick_label_font_size,
                     axis_right,
                     width_margin_size,
                     height_margin_size};
    // The Plotter receives the arguments as an engaged optional.
    return std::make_unique<Plotter>(std::optional<PlotterArgs>(args));
}

// The frame is copied out so that the array owns its bytes and outlives the
// engine's buffer and the Plotter.
std::tuple<py::array_t<uint8_t>, int, int>
grabFrameBuffer(Plotter &plotter, std::optional<int> row, std::optional<int> col) {
    auto [bytes, first, second] = plotter._grabFrameBuffer(row, col);
    // The two ints returned by the engine pass through unchanged as the tuple's second and third
    // items.
    return {arrayCopyOf(std::move(bytes)), first, second};
}

} // namespace

void registerConstruction(PlotterClass &plotter) {
    // Numeric and boolean defaults are read from defaultPlotterArgs. The struct holds converted
    // values, so the color mode and font defaults are written here as names and must be kept in
    // step with it by hand.
    const PlotterArgs &d = defaultPlotterArgs;
    plotter.def(py::init(&construct), py::arg_v("width", d.width), py::arg_v("height", d.height),
                py::arg_v("color_mode", "light"),
                py::arg_v("anti_aliasing_samples", d.anti_aliasing_samples),
                py::arg_v("axis_tick_label_font", "arial"),
                py::arg_v("axis_tick_label_font_size", d.axis_tick_label_font_size),
                py::arg_v("axis_right", d.axis_right),
                py::arg_v("width_margin_size", d.width_margin_size),
                py::arg_v("height_margin_size", d.height_margin_size));
    plotter.def("start", &Plotter::start);
}

void registerFrameGrab(PlotterClass &plotter) {
    // When row or col is omitted, it arrives as an empty optional.
    plotter.def("_grab_frame_buffer", &grabFrameBuffer, py::arg_v("row", py::none()),
                py::arg_v("col", py::none()));
}

void registerResize(PlotterClass &plotter) {
    plotter.def("resize", &Plotter::resize, py::arg("width"), py::arg("height"));
}

} // namespace quintarel
