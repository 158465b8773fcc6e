// Bar series: one bar per index, or per pixel column when indices are
// narrower than a pixel, from the base value or the pane's lower edge.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "extents.h"
#include "series_kinds.h"

namespace mirovanta {

namespace {

// A base is used only when min_value is set and finite; a NaN or infinite min_value counts as no
// base.
std::optional<float> barBase(const BarSeries &s) {
    if (s.settings.min_value && finite(*s.settings.min_value))
        return s.settings.min_value;
    return std::nullopt;
}

} // namespace

// Fills p.y_extent for the visible range. In per-column layout each pixel column keeps the finite
// minimum and maximum of its indices in slots 0 and 1, with slots 2 and 3 NaN. A column without
// such values stays all NaN and is left out of the extent.
void measureBars(const BarSeries &s, PreparedSeries &p, const PaneFrame &frame) {
    const IndexRange r = visible(frame, p.count);
    const float *y = s.y.data;
    if (frame.perColumn()) {
        p.columns.assign(static_cast<size_t>(frame.rect.width()), {kNaN, kNaN, kNaN, kNaN});
        forEachColumn(frame, r, [&](int c, size_t begin, size_t end) {
            float lo = HUGE_VALF, hi = -HUGE_VALF;
            const Extent e = extentOf(y, y, std::array<const float *, 0>{}, begin, end);
            finiteMinMax(y, begin, end, e, lo, hi);
            // Columns where lo stays above hi keep their NaN entry, which both the extent pass and
            // drawBars skip.
            if (lo <= hi)
                p.columns[static_cast<size_t>(c)] = {lo, hi, kNaN, kNaN};
        });
        for (const auto &column : p.columns)
            if (!std::isnan(column[0]))
                include(p.y_extent, column[0], column[1]);
    } else {
        measureValues(y, p, frame);
    }
    // The base joins the extent only once something was measured, so a series with nothing finite
    // still gets no extent.
    if (p.y_extent && barBase(s))
        include(p.y_extent, *barBase(s), *barBase(s));
}

void drawBars(const BarSeries &s, const PreparedSeries &p, const PaneFrame &frame, Canvas &canvas) {
    const Rgba color = toRgba(s.settings.color, kUp);
    const std::optional<float> base_value = barBase(s);
    // without a base the bars stand on the pane's lower edge
    const double base = base_value ? clampTo(frame.yAt(*base_value), frame.rect, true)
                                   : static_cast<double>(frame.rect.y1);
    // A bar runs between the base and its values, whichever lies above. Top is the smaller row of
    // base and hi, bottom the larger row of base and lo, both clamped to the pane. At least one
    // row is filled, so a bar sitting at the base still shows; for example, base row 200 with a
    // value at row 150 fills rows 150 to 199.
    auto bar = [&](int x0, int x1, float lo, float hi) {
        const double top = std::min(base, clampTo(frame.yAt(hi), frame.rect, true));
        const double bottom = std::max(base, clampTo(frame.yAt(lo), frame.rect, true));
        const int y0 = roundToPixel(top);
        canvas.fillRect(x0, y0, x1, std::max(y0 + 1, roundToPixel(bottom)), color);
    };
    if (frame.perColumn()) {
        for (size_t c = 0; c < p.columns.size(); ++c) {
            if (std::isnan(p.columns[c][0]))
                continue;
            const int x = frame.rect.x0 + static_cast<int>(c);
            bar(x, x + 1, p.columns[c][0], p.columns[c][1]);
        }
        return;
    }
    // The width is ratioOf(width_ratio) of one index slot and never below one pixel. For example,
    // slot 10 with a ratio of 0.8 gives 8 pixels centred on xAt(i).
    const double width = std::max(1.0, ratioOf(s.settings.width_ratio) * frame.slot);
    const IndexRange r = visible(frame, p.count);
    for (long long i = r.first; i <= r.last; ++i) {
        const float v = s.y.data[i];
        if (!finite(v))
            continue;
        const double xc = frame.xAt(i);
        const int x0 = roundToPixel(xc - width / 2.0);
        // In index mode lo and hi are both v, so the bar spans from v to the base, above or below
        // it.
        bar(x0, std::max(x0 + 1, roundToPixel(xc + width / 2.0)), v, v);
    }
}

} // namespace mirovanta
