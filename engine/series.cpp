// The dispatch over the series kinds: what names a series' x positions, how
// many elements it draws, and its measure and draw, each kind in its own file.
// Arrays are read at render time, and never beyond their counts.
#include <algorithm>
#include <limits>
#include <variant>

#include "chart.h"
#include "markers.h"
#include "series_kinds.h"

namespace mirovanta {

namespace {

// Sentinel that makes a series without dates unlimited by them in the `std::min` of counts.
constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

// Counts the labels or the time points, whichever alternative the reference holds.
size_t datesCount(const std::optional<DatesRef> &dates) {
    if (!dates)
        return kNoLimit;
    return std::visit([](const auto &ref) { return ref.get().size(); }, *dates);
}

// Merges several lambdas into one visitor for `std::visit`. The guide below deduces its type from
// the lambdas.
template <typename... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// Scatter series carry no dates field and give empty keys. Other kinds point the keys at their
// labels (alternative 0) or time points (alternative 1). Both stay null when a series has no
// dates.
XKeys keysOf(const Series &series) {
    XKeys keys;
    const std::optional<DatesRef> *dates = std::visit(
        Overloaded{[](const ScatterSeries &) -> const std::optional<DatesRef> * { return nullptr; },
                   [](const auto &s) -> const std::optional<DatesRef> * { return &s.dates; }},
        series);
    if (dates != nullptr && *dates) {
        if (const auto *labels = std::get_if<0>(&**dates))
            keys.labels = &labels->get();
        else
            keys.dates = &std::get<1>(**dates).get();
    }
    return keys;
}

PreparedSeries locateSeries(const Series &series, const XKeys &keys) {
    PreparedSeries p;
    p.series = &series;
    std::visit(
        Overloaded{[&](const CandlestickSeries &s) {
                       // The count is the shortest of the arrays and the dates, so drawing never
                       // indexes past any of them. For example, 90 closes against 100 dates draws
                       // 90 candles.
                       p.count = std::min({s.open.count, s.high.count, s.low.count, s.close.count,
                                           datesCount(s.dates)});
                   },
                   [&](const LineSeries &s) { p.count = std::min(s.y.count, datesCount(s.dates)); },
                   [&](const BarSeries &s) { p.count = std::min(s.y.count, datesCount(s.dates)); },
                   [&](const ScatterSeries &s) { locateScatter(s, keys, p); }},
        series);
    // Non-scatter series sit at x positions 0..count−1: a count of 90 spans 0..89. An empty series
    // gets no x extent.
    if (!std::holds_alternative<ScatterSeries>(series) && p.count > 0)
        p.x_extent = Range{0.0, static_cast<double>(p.count - 1)};
    return p;
}

void measureSeries(PreparedSeries &p, const PaneFrame &frame) {
    // Cleared first, so an early return leaves no extent or columns from an earlier frame.
    p.y_extent.reset();
    p.columns.clear();
    p.starts.clear();
    if (frame.x.empty() || p.count == 0)
        return;
    std::visit(Overloaded{[&](const CandlestickSeries &s) { measureCandles(s, p, frame); },
                          [&](const LineSeries &s) { measureLine(s.y.data, p, frame); },
                          [&](const BarSeries &s) { measureBars(s, p, frame); },
                          [&](const ScatterSeries &s) { measureScatter(s, p, frame); }},
               *p.series);
}

void drawSeries(const PreparedSeries &p, const PaneFrame &frame, Canvas &canvas) {
    if (frame.x.empty() || p.count == 0)
        return;
    std::visit(Overloaded{[&](const CandlestickSeries &s) { drawCandles(s, p, frame, canvas); },
                          [&](const LineSeries &s) {
                              // A line with no usable colour setting falls back to `kLine`.
                              drawLine(s.y.data, p, s.settings.width,
                                       toRgba(s.settings.color, kLine), frame, canvas);
                          },
                          [&](const BarSeries &s) { drawBars(s, p, frame, canvas); },
                          [&](const ScatterSeries &s) { drawScatter(s, p, frame, canvas); }},
               *p.series);
}

} // namespace mirovanta
