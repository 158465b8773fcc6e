// Software rendering of the chart into an RGBA frame: the layout works out
// where everything stands, then grid, series and axes are drawn pane by pane.
// Text is not drawn.
#include "render.h"

#include <algorithm>
#include <cmath>

#include "layout.h"

namespace mirovanta {

namespace {

constexpr int kMaxSupersampling = 4;
// Pixel budget of a square canvas of the largest frame side, 8192 × 8192 = 67,108,864 pixels.
// `supersampling` lowers its factor until width × height × factor² fits within it.
constexpr double kMaxCanvasPixels = static_cast<double>(kMaxFrameSide) * kMaxFrameSide;
// Bounds both the tick-count range an axis style may ask for and the number of values `ticksOf`
// emits.
constexpr size_t kMaxTicks = 1000;

struct Palette {
    Rgba background, axis, grid;
};

// The light colour mode takes the white background with darker axes. Every other mode takes the
// dark set. A state background replaces only the background, with the mode's own background as the
// fallback for `toRgba`.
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
    // Value-initialised first, so the optional tick decimals and colours stay empty and fall back
    // to the palette. Ticks show on the x axis only.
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
    // Bounds given in reverse are swapped, so min 12 and max 6 act as 6..12.
    int min_n = std::min(style.min_num_ticks, style.max_num_ticks);
    int max_n = std::max(style.min_num_ticks, style.max_num_ticks);
    // A style that allows no tick at all yields none.
    if (max_n < 1)
        return values;
    min_n = std::max(min_n, 1);
    max_n = std::min(max_n, static_cast<int>(kMaxTicks));
    const double target = std::clamp(style.init_num_ticks, min_n, max_n);
    // Raw step is span ÷ target. Worked example: 0..100 with target 8 gives 12.5. It is floored at
    // 1 on integer axes and at a tiny positive value otherwise, so `log10` stays finite when lo
    // equals hi.
    const double raw = std::max((hi - lo) / target, integer ? 1.0 : 1e-300);
    // The power of ten at or below the raw step: 12.5 gives 10.
    const double base = std::pow(10.0, std::floor(std::log10(raw)));
    double best_step = 0.0, best_score = HUGE_VAL;
    // For 0..100 with a 6..12 range and target 8: step 10 gives 11 ticks, scoring 3. Step 20 gives
    // 6, scoring 2. Step 5 gives 21, which is out of range. So step 20 wins with 0, 20, …, 100.
    for (double m : {0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        const double step = m * base;
        // Skips steps that underflow to zero, and fractional steps on an integer axis.
        if (!(step > 0.0) || (integer && step < 1.0))
            continue;
        // Number of multiples of the step that lie within [lo, hi].
        const double count = std::floor(hi / step) - std::ceil(lo / step) + 1.0;
        const bool fits = count >= min_n && count <= max_n;
        // Any step whose count fits the range outscores every step that does not. The strict
        // comparison below keeps the smaller step on a tie.
        const double score = (fits ? 0.0 : 1e9) + std::fabs(count - target);
        if (score < best_score) {
            best_score = score;
            best_step = step;
        }
    }
    // Only reached when every candidate step was skipped.
    if (!(best_step > 0.0))
        return values;
    // Walks the multiples from the first at or above lo up to hi, stopping at `kMaxTicks`.
    for (double k = std::ceil(lo / best_step); k * best_step <= hi && values.size() < kMaxTicks;
         k += 1.0)
        values.push_back(k * best_step);
    return values;
}

// Gridlines and series are clipped to the pane, then axes and ticks to the whole subplot region.
// `lowest` marks the subplot's last pane, the only one that gets x ticks.
void drawPane(Canvas &canvas,
              const Plotter::State &state,
              const Palette &palette,
              const SubplotLayout &subplot,
              const PaneLayout &pane,
              bool lowest) {
    const PaneFrame &frame = pane.frame;
    const Rect &rect = frame.rect;
    // Panes with no y range, no x positions or no area draw nothing, not even axes.
    if (!pane.y_range || frame.x.empty() || rect.empty())
        return;
    // widths are in frame pixels
    auto scaled = [&frame](float width) { return static_cast<double>(width) * frame.scale; };
    // Panes without their own axis style use the defaults, which hide y ticks.
    const AxisStyle xs = pane.pane->x_axis.value_or(defaultAxis(true));
    const AxisStyle ys = pane.pane->y_axis.value_or(defaultAxis(false));
    const std::vector<double> y_ticks = ticksOf(frame.y.lo, frame.y.hi, ys, false);
    const std::vector<double> x_ticks =
        ticksOf(static_cast<double>(frame.x.first), static_cast<double>(frame.x.last), xs, true);

    // Keeps gridlines and series from spilling over the pane's edges into neighbouring panes or
    // margins.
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
    // Drawn after the gridlines so that series cover them.
    for (const PreparedSeries &series : pane.series)
        drawSeries(series, frame, canvas);

    // the axes stand on the pane's edges, their ticks reach into the margin
    canvas.setClip(subplot.region);
    const bool right = state.args.axis_right;
    const Rgba y_color = colorOr(ys.axis_color, palette.axis);
    const Rgba x_color = colorOr(xs.axis_color, palette.axis);
    const Stroke y_axis = strokeOf(scaled(ys.axis_linewidth));
    const Stroke x_axis = strokeOf(scaled(xs.axis_linewidth));
    // With `axis_right` the y axis line sits just inside the right edge, otherwise on the left
    // edge. The x axis line always sits just inside the bottom edge.
    const int axis_x = right ? rect.x1 - y_axis.pixels : rect.x0;
    canvas.fillRect(axis_x, rect.y0, axis_x + y_axis.pixels, rect.y1,
                    withCoverage(y_color, y_axis.coverage));
    canvas.fillRect(rect.x0, rect.y1 - x_axis.pixels, rect.x1, rect.y1,
                    withCoverage(x_color, x_axis.coverage));
    auto tickLength = [&](const AxisStyle &style) {
        // The tick length is a share of the plot height: for example, 0.025 × 400 = 10 pixels. A
        // non-finite product falls back to 1, and other values are kept within 1..65536.
        const double length = static_cast<double>(style.tick_size) * subplot.plot.height();
        if (!std::isfinite(length))
            return 1;
        return std::clamp(roundToPixel(length), 1, 65536);
    };
    if (ys.show_ticks) {
        const int length = tickLength(ys);
        // Y ticks point outward, from the right edge or ending at the left edge.
        const int x0 = right ? rect.x1 : rect.x0 - length;
        canvas.strokeRows(y_at, x0, x0 + length, scaled(ys.tick_linewidth), y_color);
    }
    // Only the bottom pane of a stacked subplot draws x ticks, below its lower edge.
    if (xs.show_ticks && lowest) {
        const int length = tickLength(xs);
        canvas.strokeColumns(x_at, rect.y1, rect.y1 + length, scaled(xs.tick_linewidth), x_color);
    }
    canvas.resetClip();
}

// True as soon as any pane of any subplot holds a series. Without one, no layout is made.
bool hasSeries(const Plotter::State &state) {
    for (const Subplot &subplot : state.subplots)
        for (const Pane &pane : subplot.panes)
            if (!pane.series.empty())
                return true;
    return false;
}

} // namespace

// For example, 1920 × 1080 at 4 samples needs 33,177,600 pixels and keeps 4. A frame of 8192 ×
// 8192 drops to 1.
int supersampling(const PlotterArgs &args) {
    int factor = std::clamp(args.anti_aliasing_samples, 1, kMaxSupersampling);
    const double pixels = static_cast<double>(args.width) * static_cast<double>(args.height);
    while (factor > 1 && pixels * factor * factor > kMaxCanvasPixels)
        --factor;
    return factor;
}

Frame renderFrame(const Plotter::State &state, std::optional<Region> region) {
    // The canvas covers the region scaled by the factor: x 100 and width 50 at factor 2 gives
    // canvas columns 200..300.
    const Region r = region.value_or(Region{0, 0, state.args.width, state.args.height});
    const int s = supersampling(state.args);
    const Palette palette = paletteOf(state);
    Canvas canvas(Rect{r.x * s, r.y * s, (r.x + r.width) * s, (r.y + r.height) * s},
                  palette.background);
    if (hasSeries(state)) {
        const ChartLayout chart = layoutChart(state, s);
        for (const SubplotLayout &subplot : chart.subplots) {
            // Subplots lying wholly outside the requested region are not drawn.
            if (subplot.region.intersect(canvas.area()).empty())
                continue;
            for (size_t i = 0; i < subplot.panes.size(); ++i)
                drawPane(canvas, state, palette, subplot, subplot.panes[i],
                         i + 1 == subplot.panes.size());
        }
    }
    Frame frame;
    // The frame keeps the region's unscaled size while the canvas was `s` times larger on each
    // side.
    frame.width = r.width;
    frame.height = r.height;
    frame.rgba = canvas.takePixels(s);
    return frame;
}

std::optional<std::pair<double, double>> shownYRange(const Plotter::State &state,
                                                     const Pane &pane) {
    // Lays out the whole chart at factor 1 on every call and matches the pane by address. A pane
    // not in the layout, or without a y range, gives nullopt.
    const ChartLayout chart = layoutChart(state, 1);
    for (const SubplotLayout &subplot : chart.subplots)
        for (const PaneLayout &pl : subplot.panes)
            if (pl.pane == &pane && pl.y_range)
                return std::make_pair(pl.y_range->lo, pl.y_range->hi);
    return std::nullopt;
}

} // namespace mirovanta
