// Bare pybind11 functions with the same keywords, types and defaults as our
// methods, doing nothing: the floor of what a call through pybind11 costs.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;
using Colour = std::vector<float>;
using OptionalColour = std::optional<Colour>;
using FloatArray = py::array_t<float, py::array::forcecast>;

// Each function takes the same keyword names, conversions and defaults as the matching method and
// does no work, so a timed call measures only pybind11's argument conversion and dispatch.
PYBIND11_MODULE(bench_floor, m) {
    m.def(
        "line",
        [](FloatArray y, py::object, int, Colour, double, double, bool) {
            // Returning the length makes the converted array be used. The forcecast conversion of
            // y to float32, a copy when the input is another dtype, happens before the body runs.
            // The unnamed arguments are converted just the same.
            return y.request().shape[0];
        },
        py::arg("y"), py::arg_v("dates", py::none()), py::arg_v("linked_subplot_idx", 0),
        py::arg_v("color", Colour{0.5f, 0.5f, 0.5f, 1.0f}), py::arg_v("width", 0.5),
        py::arg_v("miter_limit", 3.0), py::arg_v("basic_line", false));
    m.def(
        "candlestick",
        [](FloatArray o, FloatArray h, FloatArray l, FloatArray c, py::object, int, Colour, Colour,
           const std::string &, double, double, double, double, bool) {
            // Each of the four arrays is converted and its length added, so all four conversions
            // count in the cost of the call.
            return o.request().shape[0] + h.request().shape[0] + l.request().shape[0] +
                   c.request().shape[0];
        },
        py::arg("open"), py::arg("high"), py::arg("low"), py::arg("close"),
        py::arg_v("dates", py::none()), py::arg_v("linked_subplot_idx", 0),
        py::arg_v("up_color", Colour{0.03f, 0.6f, 0.5f, 1.0f}),
        py::arg_v("down_color", Colour{0.95f, 0.2f, 0.27f, 1.0f}), py::arg_v("mode", "full"),
        py::arg_v("candle_width_ratio", 0.75), py::arg_v("cap_width_ratio", 0.5),
        py::arg_v("line_mode_linewidth", 1.0), py::arg_v("line_mode_miter_limit", 3.0),
        py::arg_v("line_mode_basic_line", false));
    // The defaults 6, 12, 8, true, 1.0, 0.025, true, 0.4 and 1.0 match defaultXAxisSettings. The
    // three colours and the subplot index default to None, which converts to an empty optional.
    m.def(
        "set_x_axis_settings",
        [](int, int, int, bool, float, float, bool, float, float, OptionalColour, OptionalColour,
           OptionalColour, std::optional<int>) {},
        py::arg_v("min_num_ticks", 6), py::arg_v("max_num_ticks", 12),
        py::arg_v("init_num_ticks", 8), py::arg_v("show_ticks", true),
        py::arg_v("tick_linewidth", 1.0f), py::arg_v("tick_size", 0.025f),
        py::arg_v("show_gridline", true), py::arg_v("gridline_width", 0.4f),
        py::arg_v("axis_linewidth", 1.0f), py::arg_v("gridline_color", py::none()),
        py::arg_v("axis_color", py::none()), py::arg_v("font_color", py::none()),
        py::arg_v("linked_subplot_idx", py::none()));
}
