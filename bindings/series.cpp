// candlestick, line, bar and scatter: the price arrays go to the engine as
// pointers into their buffers, the x values as references to the vectors
// inside StringVector and DatetimeVector.
#include "pybind.h"

#include "adapters.h"
#include "default_settings.h"
#include "register.h"
#include "style_names.h"

namespace quintarel {

namespace {

using FloatArg = ArrayArg<float>;

// Converts the four price arrays to views and bundles the style keywords into CandlestickSettings.
// The engine gets each buffer's pointer with its own count; the counts are passed separately and
// are not compared with each other here.
template <typename Vector>
void candlestickBinding(Plotter &plotter,
                        const FloatArg &open,
                        const FloatArg &high,
                        const FloatArg &low,
                        const FloatArg &close,
                        const DatesArg<Vector> &dates,
                        int linked_subplot_idx,
                        std::vector<float> up_color,
                        std::vector<float> down_color,
                        const std::string &mode,
                        double candle_width_ratio,
                        double cap_width_ratio,
                        double line_mode_linewidth,
                        double line_mode_miter_limit,
                        bool line_mode_basic_line) {
    // tiePassed gets the arguments before any view is taken or the mode name parsed, so it runs
    // even if one of those later steps throws.
    tiePassed(plotter, open, high, low, close, dates);
    // Each ArrayArg holds both the object the caller passed and the array the caster made from it.
    // The two differ when forcecast copied, for example, a float64 array or a list into float32.
    auto o = toArrayView(open, "open");
    auto h = toArrayView(high, "high");
    auto l = toArrayView(low, "low");
    auto c = toArrayView(close, "close");
    CandlestickSettings settings{
        std::move(up_color),   std::move(down_color), parseCandlestickMode(mode),
        candle_width_ratio,    cap_width_ratio,       line_mode_linewidth,
        line_mode_miter_limit, line_mode_basic_line};
    // ConvertedTies is built before the engine call and keep() runs only after that call returns.
    // If candlestick throws, ties is destroyed without keep() having been called.
    ConvertedTies ties(plotter, o, h, l, c);
    plotter.candlestick(o.data, o.count, h.data, h.count, l.data, l.count, c.data, c.count,
                        toDatesRef(dates), engaged(std::move(settings)), linked_subplot_idx);
    ties.keep();
}

// Same path as candlestick but with one y array; the colour, width, miter limit and basic-line
// flag go into LineSettings.
template <typename Vector>
void lineBinding(Plotter &plotter,
                 const FloatArg &y,
                 const DatesArg<Vector> &dates,
                 int linked_subplot_idx,
                 std::vector<float> color,
                 double width,
                 double miter_limit,
                 bool basic_line) {
    tiePassed(plotter, y, dates);
    auto v = toArrayView(y, "y");
    ConvertedTies ties(plotter, v);
    plotter.line(v.data, v.count, toDatesRef(dates),
                 engaged(LineSettings{std::move(color), width, miter_limit, basic_line}),
                 linked_subplot_idx);
    ties.keep();
}

// Same path for bars; when min_value is omitted, it stays an empty optional inside BarSettings.
template <typename Vector>
void barBinding(Plotter &plotter,
                const FloatArg &y,
                const DatesArg<Vector> &dates,
                int linked_subplot_idx,
                std::vector<float> color,
                double width_ratio,
                std::optional<float> min_value) {
    tiePassed(plotter, y, dates);
    auto v = toArrayView(y, "y");
    ConvertedTies ties(plotter, v);
    plotter.bar(v.data, v.count, toDatesRef(dates),
                engaged(BarSettings{std::move(color), width_ratio, min_value}), linked_subplot_idx);
    ties.keep();
}

using ScatterX = Passed<std::variant<ArrayArg<int32_t>,
                                     std::reference_wrapper<const std::vector<std::string>>,
                                     std::reference_wrapper<const std::vector<TimePoint>>>>;

// x arrives as a Passed variant: an int32 array, or a reference to the vector inside a
// StringVector or DatetimeVector. pybind11's variant caster first tries every alternative without
// conversion, so a StringVector or DatetimeVector reaches its reference alternative before
// forcecast can try to make an int32 array of it. An uninitialised one raises TypeError through
// the initialised caster.
void scatterBinding(Plotter &plotter,
                    const ScatterX &x,
                    const FloatArg &y,
                    int linked_subplot_idx,
                    const std::string &shape,
                    std::vector<float> color,
                    bool fixed_size,
                    double marker_size_fixed,
                    double marker_size_free) {
    // Both x and y are tied as they were passed, whichever alternative x holds.
    tiePassed(plotter, x, y);
    auto yv = toArrayView(y, "y");
    ScatterSettings settings{parseScatterShape(shape), std::move(color), fixed_size,
                             marker_size_fixed, marker_size_free};
    std::visit(
        [&](const auto &xs) {
            // The branch is chosen at compile time for each alternative. Only the array branch has
            // an x pointer and count to send, and only there is x's view tied beside y's.
            if constexpr (std::is_same_v<std::decay_t<decltype(xs)>, ArrayArg<int32_t>>) {
                auto xv = toArrayView(xs, "x");
                ConvertedTies ties(plotter, xv, yv);
                plotter.scatter(xv.data, xv.count, yv.data, yv.count, engaged(std::move(settings)),
                                linked_subplot_idx);
                ties.keep();
            } else {
                // xs.get() hands over the vector held by the Python object rather than a view, so
                // only y's view goes to ConvertedTies.
                ConvertedTies ties(plotter, yv);
                plotter.scatter(xs.get(), yv.data, yv.count, engaged(std::move(settings)),
                                linked_subplot_idx);
                ties.keep();
            }
        },
        x.value);
}

// Both overloads of a series method: dates as StringVector first, so that a
// None dates picks it, then as DatetimeVector.
template <template <typename> class Binding, typename... Extra>
void defSeriesPair(PlotterClass &plotter, const char *name, const Extra &...extra) {
    // pybind11 tries overloads in the order they are defined, so swapping these two lines would
    // send a None dates to the DatetimeVector overload.
    plotter.def(name, Binding<std::vector<std::string>>::call, extra...);
    plotter.def(name, Binding<std::vector<TimePoint>>::call, extra...);
}

// Function templates cannot be template template arguments, so each binding is wrapped in a class
// template whose call member names the instantiation for one vector type.
template <typename Vector> struct Candlestick {
    static constexpr auto call = &candlestickBinding<Vector>;
};
template <typename Vector> struct Line {
    static constexpr auto call = &lineBinding<Vector>;
};
template <typename Vector> struct Bar {
    static constexpr auto call = &barBinding<Vector>;
};

} // namespace

void registerSeries(PlotterClass &plotter) {
    // Numeric and colour defaults come from the default settings structs. The mode and shape
    // names, the linked_subplot_idx of 0 and the None min_value are written here.
    const CandlestickSettings &cs = defaultCandlestickSettings;
    defSeriesPair<Candlestick>(
        plotter, "candlestick", py::arg("open"), py::arg("high"), py::arg("low"), py::arg("close"),
        py::arg_v("dates", py::none()), py::arg_v("linked_subplot_idx", 0),
        py::arg_v("up_color", cs.up_color), py::arg_v("down_color", cs.down_color),
        py::arg_v("mode", "full"), py::arg_v("candle_width_ratio", cs.candle_width_ratio),
        py::arg_v("cap_width_ratio", cs.cap_width_ratio),
        py::arg_v("line_mode_linewidth", cs.line_mode_linewidth),
        py::arg_v("line_mode_miter_limit", cs.line_mode_miter_limit),
        py::arg_v("line_mode_basic_line", cs.line_mode_basic_line));

    const LineSettings &ls = defaultLineSettings;
    defSeriesPair<Line>(plotter, "line", py::arg("y"), py::arg_v("dates", py::none()),
                        py::arg_v("linked_subplot_idx", 0), py::arg_v("color", ls.color),
                        py::arg_v("width", ls.width), py::arg_v("miter_limit", ls.miter_limit),
                        py::arg_v("basic_line", ls.basic_line));

    const BarSettings &bs = defaultBarSettings;
    defSeriesPair<Bar>(plotter, "bar", py::arg("y"), py::arg_v("dates", py::none()),
                       py::arg_v("linked_subplot_idx", 0), py::arg_v("color", bs.color),
                       py::arg_v("width_ratio", bs.width_ratio),
                       py::arg_v("min_value", py::none()));

    const ScatterSettings &ss = defaultScatterSettings;
    // scatter needs only one overload, since its x variant already accepts the int32 array and
    // both list classes.
    plotter.def("scatter", &scatterBinding, py::arg("x"), py::arg("y"),
                py::arg_v("linked_subplot_idx", 0), py::arg_v("shape", "cross"),
                py::arg_v("color", ss.color), py::arg_v("fixed_size", ss.fixed_size),
                py::arg_v("marker_size_fixed", ss.marker_size_fixed),
                py::arg_v("marker_size_free", ss.marker_size_free));
}

} // namespace quintarel
