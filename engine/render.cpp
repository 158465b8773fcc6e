// Software rendering of the chart into an RGBA frame: lay out subplots and
// panes, settle the x view and the y ranges, then draw grid, series and axes
// pane by pane. Text is not drawn.
#include "render.h"

#include <algorithm>
#include <cmath>

#include "chart.h"

namespace mirovanta {

namespace {

constexpr int kMaxSupersampling = 4;
constexpr double kMaxCanvasPixels = 8192.0 * 8192.0;
constexpr double kRangePad = 0.05; // share of the data's span added above and below
constexpr size_t kMaxTicks = 1000;

struct Palette {
    Rgba background, axis, grid;
};

Palette paletteOf(const Plotter::State &state) {
    Palette p = state.args.color_mode == ColorMode::Light
                    ? Palette{{255, 255, 255, 255}, {64, 64, 64, 255}, {140, 140, 140, 255}}
                    : Palette{{30, 30, 34, 255}, {190, 190, 190, 255}, {120, 120, 120, 255}};
    if (state.background)
        p.background = toRgba(*state.background, p.background);
    return p;
}

// The axis settings a pane has until it is given others.
AxisStyle defaultAxis(bool x_axis) {
    AxisStyle s{};
    s.min_num_ticks = 6;
    s.max_num_ticks = 12;
    s.init_num_ticks = x_axis ? 8 : 12;
    s.show_ticks = x_axis;
    s.tick_linewidth = 1.0f;
    s.tick_size = 0.025f;
    s.show_gridline = true;
    s.gridline_width = 0.4f;
    s.axis_linewidth = 1.0f;
    return s;
}

Rgba colorOr(const std::optional<std::vector<float>> &color, Rgba fallback) {
    return color ? toRgba(*color, fallback) : fallback;
}

// Round tick values (1, 2 or 5 times a power of ten) within [lo, hi], as many
// as the axis settings ask for, nearest to the initial number where the
// bounds allow a choice. Integer steps only for x positions.
std::vector<double> ticksOf(double lo, double hi, const AxisStyle &style, bool integer) {
    std::vector<double> values;
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
        return values;
    int min_n = std::min(style.min_num_ticks, style.max_num_ticks);
    int max_n = std::max(style.min_num_ticks, style.max_num_ticks);
    if (max_n < 1)
        return values;
    min_n = std::max(min_n, 1);
    max_n = std::min(max_n, static_cast<int>(kMaxTicks));
    const double target = std::clamp(style.init_num_ticks, min_n, max_n);
    const double raw = std::max((hi - lo) / target, integer ? 1.0 : 1e-300);
    const double base = std::pow(10.0, std::floor(std::log10(raw)));
    double best_step = 0.0, best_score = HUGE_VAL;
    for (double m : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        const double step = m * base;
        if (!(step > 0.0) || (integer && step < 1.0))
            continue;
        const double count = std::floor(hi / step) - std::ceil(lo / step) + 1.0;
        const bool fits = count >= min_n && count <= max_n;
        const double score = (fits ? 0.0 : 1e9) + std::fabs(count - target);
        if (score < best_score) {
            best_score = score;
            best_step = step;
        }
    }
    if (!(best_step > 0.0))
        return values;
    for (double k = std::ceil(lo / best_step); k * best_step <= hi && values.size() < kMaxTicks;
         k += 1.0)
        values.push_back(k * best_step);
    return values;
}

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
    const TimePoint t = std::get<TimePoint>(limit);
    const auto &dates = *keys.dates;
    size_t lo = 0, hi = dates.size(); // dates run in ascending order
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (upper ? !(t < dates[mid]) : dates[mid] < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return upper ? static_cast<long long>(lo) - 1 : static_cast<long long>(lo);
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
        const int y0 = plot.y0 + toPixel(height * above / total);
        above += w;
        const int y1 = plot.y0 + toPixel(height * above / total);
        rects.push_back(Rect{plot.x0, y0, plot.x1, y1});
    }
    return rects;
}

SubplotLayout layoutSubplot(const Plotter::State &state, const Subplot &subplot, int scale) {
    SubplotLayout layout;
    layout.subplot = &subplot;
    const Region r = state.regionOf(subplot);
    layout.region = {r.x * scale, r.y * scale, (r.x + r.width) * scale, (r.y + r.height) * scale};
    const int wm = std::clamp(state.args.width_margin_size, 0, 8192) * scale;
    const int hm = std::clamp(state.args.height_margin_size, 0, 8192) * scale;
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

void drawPane(Canvas &canvas,
              const Plotter::State &state,
              const Palette &palette,
              const SubplotLayout &subplot,
              const PaneLayout &pane,
              bool lowest) {
    const PaneFrame &frame = pane.frame;
    const Rect &rect = frame.rect;
    if (!pane.y_range || frame.x.empty() || rect.empty())
        return;
    // widths are in frame pixels
    auto scaled = [&frame](float width) { return static_cast<double>(width) * frame.scale; };
    const AxisStyle xs = pane.pane->x_axis.value_or(defaultAxis(true));
    const AxisStyle ys = pane.pane->y_axis.value_or(defaultAxis(false));
    const std::vector<double> y_ticks = ticksOf(frame.y.lo, frame.y.hi, ys, false);
    const std::vector<double> x_ticks =
        ticksOf(static_cast<double>(frame.x.first), static_cast<double>(frame.x.last), xs, true);

    canvas.setClip(rect);
    const Rgba y_grid = colorOr(ys.gridline_color, palette.grid);
    const Rgba x_grid = colorOr(xs.gridline_color, palette.grid);
    std::vector<double> y_at, x_at; // where the ticks stand on the canvas
    for (double v : y_ticks)
        y_at.push_back(frame.yAt(v));
    for (double p : x_ticks)
        x_at.push_back(frame.xAt(static_cast<long long>(p)));
    if (ys.show_gridline)
        canvas.strokeRows(y_at, rect.x0, rect.x1, scaled(ys.gridline_width), y_grid);
    if (xs.show_gridline)
        canvas.strokeColumns(x_at, rect.y0, rect.y1, scaled(xs.gridline_width), x_grid);
    for (const PreparedSeries &series : pane.series)
        drawSeries(series, frame, canvas);

    // the axes stand on the pane's edges, their ticks reach into the margin
    canvas.setClip(subplot.region);
    const bool right = state.args.axis_right;
    const Rgba y_color = colorOr(ys.axis_color, palette.axis);
    const Rgba x_color = colorOr(xs.axis_color, palette.axis);
    const Stroke y_axis = strokeOf(scaled(ys.axis_linewidth));
    const Stroke x_axis = strokeOf(scaled(xs.axis_linewidth));
    const int axis_x = right ? rect.x1 - y_axis.pixels : rect.x0;
    canvas.fillRect(axis_x, rect.y0, axis_x + y_axis.pixels, rect.y1,
                    withCoverage(y_color, y_axis.coverage));
    canvas.fillRect(rect.x0, rect.y1 - x_axis.pixels, rect.x1, rect.y1,
                    withCoverage(x_color, x_axis.coverage));
    auto tickLength = [&](const AxisStyle &style) {
        const double length = static_cast<double>(style.tick_size) * subplot.plot.height();
        if (!std::isfinite(length))
            return 1;
        return std::clamp(toPixel(length), 1, 65536);
    };
    if (ys.show_ticks) {
        const int length = tickLength(ys);
        const int x0 = right ? rect.x1 : rect.x0 - length;
        canvas.strokeRows(y_at, x0, x0 + length, scaled(ys.tick_linewidth), y_color);
    }
    if (xs.show_ticks && lowest) {
        const int length = tickLength(xs);
        canvas.strokeColumns(x_at, rect.y1, rect.y1 + length, scaled(xs.tick_linewidth), x_color);
    }
    canvas.resetClip();
}

bool hasSeries(const Plotter::State &state) {
    for (const Subplot &subplot : state.subplots)
        for (const Pane &pane : subplot.panes)
            if (!pane.series.empty())
                return true;
    return false;
}

} // namespace

void include(std::optional<Range> &range, double lo, double hi) {
    if (!range) {
        range = Range{lo, hi};
    } else {
        range->lo = std::min(range->lo, lo);
        range->hi = std::max(range->hi, hi);
    }
}

long long PaneFrame::firstInColumn(long long column) const {
    const double offset = std::ceil(static_cast<double>(column) / slot - 0.5);
    // NaN (a slot of no width) counts as far off too
    if (!(offset > -4e18))
        return x.first - 4000000000000000000LL;
    return x.first + static_cast<long long>(std::min(offset, 4e18));
}

int supersampling(const PlotterArgs &args) {
    int factor = std::clamp(args.anti_aliasing_samples, 1, kMaxSupersampling);
    const double pixels = static_cast<double>(args.width) * static_cast<double>(args.height);
    while (factor > 1 && pixels * factor * factor > kMaxCanvasPixels)
        --factor;
    return factor;
}

ChartLayout layoutChart(const Plotter::State &state, int scale) {
    ChartLayout chart;
    chart.scale = scale;
    for (const Subplot &subplot : state.subplots)
        chart.subplots.push_back(layoutSubplot(state, subplot, scale));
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

Frame renderFrame(const Plotter::State &state, std::optional<Region> region) {
    const Region r = region.value_or(Region{0, 0, state.args.width, state.args.height});
    const int s = supersampling(state.args);
    const Palette palette = paletteOf(state);
    Canvas canvas(Rect{r.x * s, r.y * s, (r.x + r.width) * s, (r.y + r.height) * s},
                  palette.background);
    if (hasSeries(state)) {
        const ChartLayout chart = layoutChart(state, s);
        for (const SubplotLayout &subplot : chart.subplots) {
            if (subplot.region.intersect(canvas.area()).empty())
                continue;
            for (size_t i = 0; i < subplot.panes.size(); ++i)
                drawPane(canvas, state, palette, subplot, subplot.panes[i],
                         i + 1 == subplot.panes.size());
        }
    }
    Frame frame;
    frame.width = r.width;
    frame.height = r.height;
    frame.rgba = canvas.takePixels(s);
    return frame;
}

std::optional<std::pair<double, double>> shownYRange(const Plotter::State &state,
                                                     const Pane &pane) {
    const ChartLayout chart = layoutChart(state, 1);
    for (const SubplotLayout &subplot : chart.subplots)
        for (const PaneLayout &pl : subplot.panes)
            if (pl.pane == &pane && pl.y_range)
                return std::make_pair(pl.y_range->lo, pl.y_range->hi);
    return std::nullopt;
}

} // namespace mirovanta
