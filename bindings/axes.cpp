// The axes: tick, gridline and colour settings, pinning, limits and linking.
#include "pybind.h"

#include "adapters.h"
#include "default_settings.h"
#include "register.h"

namespace quintarel {

namespace {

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
    // The pack holds either nothing (x axis) or a single int (y axis); any other instantiation
    // fails to compile.
    static_assert(sizeof...(DecimalPlaces) <= 1 && (std::is_same_v<DecimalPlaces, int> && ...));
    // The comma fold below assigns the one int if there is one. With an empty pack it does
    // nothing, so the field stays nullopt; for example, the y axis default of 2 engages it as 2.
    std::optional<int> decimal_places;
    ((decimal_places = tick_label_decimal_places), ...);
    (plotter.*Set)(Axis{min_num_ticks, max_num_ticks, init_num_ticks, show_ticks, tick_linewidth,
                        tick_size, show_gridline, gridline_width, axis_linewidth, decimal_places,
                        std::move(gridline_color), std::move(axis_color), std::move(font_color)},
                   linked_subplot_idx);
}

// pybind11 deduces the signature from this pointer, so the keyword tuples must list the names in
// exactly this function's parameter order, and none of these names are read from the code.
constexpr auto setXAxisSettingsBinding =
    &axisSettingsBinding<XAxisSettings, &Plotter::setXAxisSettings>;
constexpr auto setYAxisSettingsBinding =
    &axisSettingsBinding<YAxisSettings, &Plotter::setYAxisSettings, int>;

// The defaults are read from the record, so the Python signature follows default_settings.cpp.
// They cover the first nine parameters in order.
template <typename Axis> auto tickKeywords(const Axis &d) {
    return std::make_tuple(
        py::arg_v("min_num_ticks", d.min_num_ticks), py::arg_v("max_num_ticks", d.max_num_ticks),
        py::arg_v("init_num_ticks", d.init_num_ticks), py::arg_v("show_ticks", d.show_ticks),
        py::arg_v("tick_linewidth", d.tick_linewidth), py::arg_v("tick_size", d.tick_size),
        py::arg_v("show_gridline", d.show_gridline), py::arg_v("gridline_width", d.gridline_width),
        py::arg_v("axis_linewidth", d.axis_linewidth));
}

// A None colour reaches the engine as an empty optional, and a None index as nullopt.
auto colourAndSubplotKeywords() {
    return std::make_tuple(py::arg_v("gridline_color", py::none()),
                           py::arg_v("axis_color", py::none()), py::arg_v("font_color", py::none()),
                           py::arg_v("linked_subplot_idx", py::none()));
}

template <typename Function, typename Keywords>
void defWithKeywords(PlotterClass &plotter, const char *name, Function f, Keywords keywords) {
    // std::apply unpacks the tuple into def's trailing arguments, one py::arg_v per parameter
    // after the Plotter.
    std::apply([&](auto &&...k) { plotter.def(name, f, std::move(k)...); }, std::move(keywords));
}

// The y limits are taken as 32-bit floats and widened for the engine.
std::optional<double> widen(std::optional<float> value) {
    // None stays empty rather than becoming 0.
    if (!value)
        return std::nullopt;
    // Widening is exact, but the value has already been rounded to float, so a Python 0.1 reaches
    // the engine as 0.100000001490116.
    return static_cast<double>(*value);
}

// Both limits are taken by value and moved, so a limit that owns data is handed over without
// another copy.
void setXLimitsBinding(Plotter &plotter, std::optional<XLimit> min, std::optional<XLimit> max) {
    plotter.setXLimits(std::move(min), std::move(max));
}

} // namespace

void registerAxisSettings(PlotterClass &plotter) {
    defWithKeywords(plotter, "set_x_axis_settings", setXAxisSettingsBinding,
                    std::tuple_cat(tickKeywords(defaultXAxisSettings), colourAndSubplotKeywords()));
    // The record's tick_label_decimal_places is engaged (2) in default_settings.cpp; the
    // dereference below relies on that.
    const YAxisSettings &y = defaultYAxisSettings;
    // The decimal-places keyword sits between the tick keywords and the colours, matching where
    // the one-int pack falls in the adapter's parameters.
    defWithKeywords(plotter, "set_y_axis_settings", setYAxisSettingsBinding,
                    std::tuple_cat(tickKeywords(y),
                                   std::make_tuple(py::arg_v("tick_label_decimal_places",
                                                             *y.tick_label_decimal_places)),
                                   colourAndSubplotKeywords()));
}

void registerAxisLimits(PlotterClass &plotter) {
    // on defaults to true, so pin_y_axis() with no arguments pins the axis; the subplot index
    // defaults to None.
    plotter.def("pin_y_axis", &Plotter::pinYAxis, py::arg_v("on", true),
                py::arg_v("linked_subplot_idx", py::none()));
    plotter.def(
        "set_y_limits",
        [](Plotter &p, std::optional<float> min, std::optional<float> max,
           std::optional<int> linked_subplot_idx) {
            // Both limits are converted and widened before the engine is called, so a bad type
            // fails before any state changes.
            p.setYLimits(widen(min), widen(max), linked_subplot_idx);
        },
        py::arg_v("min", py::none()), py::arg_v("max", py::none()),
        py::arg_v("linked_subplot_idx", py::none()));
    plotter.def("set_x_limits", &setXLimitsBinding, py::arg_v("min", py::none()),
                py::arg_v("max", py::none()));
    // link_y_axes() with no arguments links, like pin_y_axis.
    plotter.def("link_y_axes", &Plotter::linkYAxis, py::arg_v("on", true));
}

} // namespace quintarel
