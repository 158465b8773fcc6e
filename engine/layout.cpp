// Where everything of a frame stands: the subplot grid and its panes, the x
// view of each subplot and the y range of each pane.
#include "layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mirovanta {

namespace {

constexpr double kRangePad = 0.05; // share of the data's span added above and below

// Labels and dates of the first series that has them, searched pane by pane.
XKeys firstKeys(const std::vector<const Pane *> &panes) {
    XKeys keys;
    for (const Pane *pane : panes) {
        for (const Series &series : pane->series) {
            const XKeys k = keysOf(series);
            if (keys.labels == nullptr)
                keys.labels = k.labels;
            if (keys.dates == nullptr)
                keys.dates = k.dates;
        }
    }
    return keys;
}

// A pane's own labels and dates first, then those of its subplot.
XKeys paneKeys(const Pane &pane, const XKeys &subplot) {
    XKeys keys = firstKeys(std::vector<const Pane *>{&pane});
    if (keys.labels == nullptr)
        keys.labels = subplot.labels;
    if (keys.dates == nullptr)
        keys.dates = subplot.dates;
    return keys;
}

// The position an x limit names: a position as given, the position of a
// category label, or for a time point the first date not before it (for the
// lower limit) or the last date not after it (for the upper limit).
std::optional<long long> positionOf(const XLimit &limit, const XKeys &keys, bool upper) {
    if (const int *position = std::get_if<int>(&limit))
        return *position;
    if (const auto *label = std::get_if<std::string>(&limit)) {
        if (keys.labels == nullptr)
            return std::nullopt;
        const auto found = std::find(keys.labels->begin(), keys.labels->end(), *label);
        if (found == keys.labels->end())
            return std::nullopt;
        return static_cast<long long>(found - keys.labels->begin());
    }
    if (keys.dates == nullptr)
        return std::nullopt;
    const auto index =
        static_cast<long long>(dateIndex(*keys.dates, std::get<TimePoint>(limit), upper));
    return upper ? index - 1 : index;
}

XView viewOf(const Subplot &subplot, const std::optional<Range> &data, const XKeys &keys) {
    std::optional<long long> first, last;
    if (data) {
        first = static_cast<long long>(std::floor(data->lo));
        last = static_cast<long long>(std::ceil(data->hi));
    }
    if (subplot.x_min)
        if (auto p = positionOf(*subplot.x_min, keys, false))
            first = p;
    if (subplot.x_max)
        if (auto p = positionOf(*subplot.x_max, keys, true))
            last = p;
    if (!first || !last)
        return XView{};
    return XView{*first, *last};
}

// The pad around a single value: a share of itself, or 1 around 0.
double padAround(double value) {
    return value != 0.0 ? std::fabs(value) * kRangePad : 1.0;
}

Range padded(Range r) {
    const double span = r.hi - r.lo;
    const double pad = span > 0.0 ? span * kRangePad : padAround(r.lo);
    return {r.lo - pad, r.hi + pad};
}

// Fitted or pinned range, then the fixed ends; never empty or reversed.
std::optional<Range> yRangeOf(const Pane &pane, const std::optional<Range> &extent) {
    std::optional<Range> range;
    if (pane.pinned && pane.pinned_range)
        range = Range{pane.pinned_range->first, pane.pinned_range->second};
    else if (extent)
        range = padded(*extent);
    const bool fixed_lo = pane.y_min && std::isfinite(*pane.y_min);
    const bool fixed_hi = pane.y_max && std::isfinite(*pane.y_max);
    if (!range && !(fixed_lo && fixed_hi))
        return std::nullopt;
    Range r = range.value_or(Range{});
    if (fixed_lo)
        r.lo = *pane.y_min;
    if (fixed_hi)
        r.hi = *pane.y_max;
    if (!(r.hi > r.lo)) {
        if (fixed_hi && !fixed_lo)
            r.lo = r.hi - padAround(r.hi);
        else
            r.hi = r.lo + padAround(r.lo);
    }
    return r;
}

// Pane rectangles stacked from the top by their height proportions.
std::vector<Rect> stackPanes(const Rect &plot, const std::vector<Pane> &panes) {
    std::vector<double> weights;
    double total = 0.0;
    for (const Pane &pane : panes) {
        const double p = pane.proportion;
        const double w = std::isfinite(p) && p > 0.0 ? p : 0.0;
        weights.push_back(w);
        total += w;
    }
    const int height = std::max(plot.height(), 0);
    if (!(total > 0.0)) {
        std::fill(weights.begin(), weights.end(), 1.0);
        total = static_cast<double>(weights.size());
    } else if (!std::isfinite(total * height)) {
        // Only the ratios count: weights so large that their sum or its
        // product with the height overflows are taken relative to the largest.
        const double largest = *std::max_element(weights.begin(), weights.end());
        total = 0.0;
        for (double &w : weights) {
            w /= largest;
            total += w;
        }
    }
    std::vector<Rect> rects;
    double above = 0.0;
    for (double w : weights) {
        const int y0 = plot.y0 + roundToPixel(height * above / total);
        above += w;
        const int y1 = plot.y0 + roundToPixel(height * above / total);
        rects.push_back(Rect{plot.x0, y0, plot.x1, y1});
    }
    return rects;
}

SubplotLayout
layoutSubplot(const Plotter::State &state, const Grid &grid, const Subplot &subplot, int scale) {
    SubplotLayout layout;
    layout.subplot = &subplot;
    const Region r = state.regionOf(subplot, grid);
    layout.region = {r.x * scale, r.y * scale, (r.x + r.width) * scale, (r.y + r.height) * scale};
    const int wm = std::clamp(state.args.width_margin_size, 0, kMaxFrameSide) * scale;
    const int hm = std::clamp(state.args.height_margin_size, 0, kMaxFrameSide) * scale;
    layout.plot = {layout.region.x0 + wm, layout.region.y0 + hm, layout.region.x1 - wm,
                   layout.region.y1 - hm};

    std::vector<const Pane *> panes;
    for (const Pane &pane : subplot.panes)
        panes.push_back(&pane);
    const XKeys keys = firstKeys(panes);
    const std::vector<Rect> rects = stackPanes(layout.plot, subplot.panes);
    std::optional<Range> x_extent;
    for (size_t i = 0; i < subplot.panes.size(); ++i) {
        const Pane &pane = subplot.panes[i];
        PaneLayout pl;
        pl.pane = &pane;
        pl.frame.rect = rects[i];
        pl.frame.scale = scale;
        const XKeys own = paneKeys(pane, keys);
        for (const Series &series : pane.series) {
            pl.series.push_back(locateSeries(series, own));
            if (const auto &e = pl.series.back().x_extent)
                include(x_extent, e->lo, e->hi);
        }
        layout.panes.push_back(std::move(pl));
    }

    layout.x = viewOf(subplot, x_extent, keys);
    for (PaneLayout &pl : layout.panes) {
        PaneFrame &frame = pl.frame;
        frame.x = layout.x;
        if (!layout.x.empty()) {
            const double positions = static_cast<double>(layout.x.last - layout.x.first) + 1.0;
            frame.slot = frame.rect.width() / positions;
        }
        std::optional<Range> extent;
        for (PreparedSeries &series : pl.series) {
            measureSeries(series, frame);
            if (series.y_extent)
                include(extent, series.y_extent->lo, series.y_extent->hi);
        }
        pl.y_range = yRangeOf(*pl.pane, extent);
    }
    return layout;
}

} // namespace

ChartLayout layoutChart(const Plotter::State &state, int scale) {
    ChartLayout chart;
    chart.scale = scale;
    const Grid grid = state.grid();
    chart.subplots.reserve(state.subplots.size());
    for (const Subplot &subplot : state.subplots)
        chart.subplots.push_back(layoutSubplot(state, grid, subplot, scale));
    if (state.y_axes_linked) {
        // the main panes share one y range
        std::optional<Range> shared;
        for (const SubplotLayout &subplot : chart.subplots)
            if (const auto &r = subplot.panes.front().y_range)
                include(shared, r->lo, r->hi);
        for (SubplotLayout &subplot : chart.subplots)
            if (subplot.panes.front().y_range)
                subplot.panes.front().y_range = shared;
    }
    for (SubplotLayout &subplot : chart.subplots)
        for (PaneLayout &pane : subplot.panes)
            if (pane.y_range)
                pane.frame.y = *pane.y_range;
    return chart;
}

} // namespace mirovanta
