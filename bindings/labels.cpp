// Axis labels, title and legend.
#include "pybind.h"

#include "adapters.h"
#include "default_settings.h"
#include "register.h"
#include "style_names.h"

namespace quintarel {

namespace {

// One adapter for the three text setters; they differ in the engine call and
// the record type.
template <typename Record, void (Plotter::*Set)(std::string, std::optional<Record>)>
void textBinding(Plotter &plotter,
                 const std::string &text,
                 const std::string &font,
                 const std::string &weight,
                 int font_size,
                 OptionalColour color) {
    // The record is built in field order (font, weight, size, colour) from the keywords. It is
    // always passed engaged, so defaults reach the engine only through the Python keyword
    // defaults.
    Record record{parseFont(font), weight, font_size, std::move(color)};
    (plotter.*Set)(text, engaged(std::move(record)));
}

// Both labels share one record type and differ only in the setter called.
constexpr auto setYLabelBinding = &textBinding<AxisLabelSettings, &Plotter::setYLabel>;
constexpr auto setXLabelBinding = &textBinding<AxisLabelSettings, &Plotter::setXLabel>;
// The title uses its own record type, so its default weight ("extrabold") comes from
// defaultTitleLabelSettings rather than the axis labels' "bold".
constexpr auto setTitleBinding = &textBinding<TitleLabelSettings, &Plotter::setTitle>;

template <typename Record, typename Binding>
void defText(PlotterClass &plotter, const char *name, Binding binding, const Record &defaults) {
    // The font default is the name "arial" rather than the record's field, since the adapter
    // parses a name while the record holds the parsed value. Weight and size come from the record,
    // so 12 for all three.
    plotter.def(name, binding, py::arg("text"), py::arg_v("font", "arial"),
                py::arg_v("weight", defaults.weight), py::arg_v("font_size", defaults.font_size),
                py::arg_v("color", py::none()));
}

// font_color may be None, but box_color is a plain list that must be given or left at its default
// of {1, 1, 1, 0}.
void setLegendBinding(Plotter &plotter,
                      std::vector<std::string> label_names,
                      int linked_subplot_idx,
                      float legend_size_scalar,
                      float x_box_pad,
                      float y_box_pad,
                      float line_width,
                      float line_height,
                      float x_line_pad_left,
                      float x_line_pad_right,
                      float x_text_pad_right,
                      float y_inter_item_pad,
                      float y_item_pad,
                      const std::string &font,
                      int font_size,
                      OptionalColour font_color,
                      std::vector<float> box_color) {
    // The fourteen values must follow LegendSettings' field order, since it is built by aggregate
    // initialisation.
    LegendSettings settings{
        legend_size_scalar,    x_box_pad,           y_box_pad,        line_width,
        line_height,           x_line_pad_left,     x_line_pad_right, x_text_pad_right,
        y_inter_item_pad,      y_item_pad,          parseFont(font),  font_size,
        std::move(font_color), std::move(box_color)};
    // The names and settings are moved into the engine call, and the settings are always engaged.
    plotter.setLegend(std::move(label_names), engaged(std::move(settings)), linked_subplot_idx);
}

} // namespace

// Each text method gets its defaults from its own record.
void registerLabels(PlotterClass &plotter) {
    defText(plotter, "set_y_label", setYLabelBinding, defaultAxisLabelSettings);
    defText(plotter, "set_x_label", setXLabelBinding, defaultAxisLabelSettings);
    defText(plotter, "set_title", setTitleBinding, defaultTitleLabelSettings);

    const LegendSettings &d = defaultLegendSettings;
    // linked_subplot_idx defaults to -1 here, unlike the axis methods' None. font_color's default
    // is the record's empty optional, so it shows as None.
    plotter.def(
        "set_legend", &setLegendBinding, py::arg("label_names"),
        py::arg_v("linked_subplot_idx", -1), py::arg_v("legend_size_scalar", d.legend_size_scalar),
        py::arg_v("x_box_pad", d.x_box_pad), py::arg_v("y_box_pad", d.y_box_pad),
        py::arg_v("line_width", d.line_width), py::arg_v("line_height", d.line_height),
        py::arg_v("x_line_pad_left", d.x_line_pad_left),
        py::arg_v("x_line_pad_right", d.x_line_pad_right),
        py::arg_v("x_text_pad_right", d.x_text_pad_right),
        py::arg_v("y_inter_item_pad", d.y_inter_item_pad), py::arg_v("y_item_pad", d.y_item_pad),
        py::arg_v("font", "arial"), py::arg_v("font_size", d.font_size),
        py::arg_v("font_color", d.font_color), py::arg_v("box_color", d.box_color));
}

} // namespace quintarel
