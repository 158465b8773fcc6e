// Subplot layout, linked subplots, axis limits and resizing.
#include "pybind.h"

#include "register.h"

namespace quintarel {

namespace {

// The y limits are taken as 32-bit floats and widened for the engine.
std::optional<double> widen(std::optional<float> value) {
    if (!value)
        return std::nullopt;
    return static_cast<double>(*value);
}

void setXLimitsBinding(Plotter &plotter, std::optional<XLimit> min, std::optional<XLimit> max) {
    plotter.setXLimits(std::move(min), std::move(max));
}

} // namespace

void registerAxisLimits(PlotterClass &plotter) {
    plotter.def("pin_y_axis", &Plotter::pinYAxis, py::arg_v("on", true),
                py::arg_v("linked_subplot_idx", py::none()));
    plotter.def(
        "set_y_limits",
        [](Plotter &p, std::optional<float> min, std::optional<float> max,
           std::optional<int> linked_subplot_idx) {
            p.setYLimits(widen(min), widen(max), linked_subplot_idx);
        },
        py::arg_v("min", py::none()), py::arg_v("max", py::none()),
        py::arg_v("linked_subplot_idx", py::none()));
    plotter.def("set_x_limits", &setXLimitsBinding, py::arg_v("min", py::none()),
                py::arg_v("max", py::none()));
    plotter.def("link_y_axes", &Plotter::linkYAxis, py::arg_v("on", true));
}

void registerLayout(PlotterClass &plotter) {
    plotter.def("add_subplot", &Plotter::addSubplot, py::arg("row"), py::arg("col"),
                py::arg("row_span"), py::arg("col_span"));
    plotter.def("set_active_subplot", &Plotter::setActiveSubplot, py::arg("row"), py::arg("col"));
    plotter.def("resize_linked_subplots", &Plotter::resizeLinkedSubplots, py::arg("y_heights"));
    plotter.def(
        "add_linked_subplot",
        [](Plotter &p, float height_as_proportion) {
            p.addLinkedSubplot(static_cast<double>(height_as_proportion));
        },
        py::arg("height_as_proportion"));
}

void registerResize(PlotterClass &plotter) {
    plotter.def("resize", &Plotter::resize, py::arg("width"), py::arg("height"));
}

} // namespace quintarel
