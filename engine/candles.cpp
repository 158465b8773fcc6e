// Candlestick series: bodies, wicks and caps, one per index or one per pixel
// column when indices are narrower than a pixel; their line modes are lines.
#include <algorithm>
#include <array>
#include <cmath>

#include "extents.h"
#include "series_kinds.h"

namespace mirovanta {

namespace {

// LineOpen and LineClose draw one price as a line and skip bodies and wicks entirely.
bool isLineMode(CandlestickMode mode) {
    return mode == CandlestickMode::LineOpen || mode == CandlestickMode::LineClose;
}

// Any mode other than LineOpen picks close; this is called only in the two line modes.
const float *lineModeValues(const CandlestickSeries &s) {
    return s.settings.mode == CandlestickMode::LineOpen ? s.open.data : s.close.data;
}

// A candle is measured and drawn only when all four prices are finite, so one NaN drops the whole
// index.
bool validCandle(const CandlestickSeries &s, size_t i) {
    return finite(s.open.data[i]) && finite(s.high.data[i]) && finite(s.low.data[i]) &&
           finite(s.close.data[i]);
}

// These are the half-open pixel column ranges [x0, x1) of the body, the wick and the caps of one
// candle.
struct CandleColumns {
    int body0, body1, wick0, wick1, cap0, cap1;
};

// Draws one candle in pixel rows, which grow downward. The body spans open to close with at least
// one row, and wick and caps follow unless the mode is BodyOnly. The wick's ends are taken no
// closer than the body's edges, so a high that lies inside the body leaves no gap.
void drawCandle(Canvas &canvas,
                const PaneFrame &frame,
                CandlestickMode mode,
                const CandleColumns &x,
                float open,
                float high,
                float low,
                float close,
                Rgba color) {
    auto row = [&](float v) { return roundToPixel(clampTo(frame.yAt(v), frame.rect, true)); };
    const int body_top = row(std::max(open, close));
    const int body_bottom = std::max(body_top + 1, row(std::min(open, close)));
    canvas.fillRect(x.body0, body_top, x.body1, body_bottom, color);
    if (mode == CandlestickMode::BodyOnly)
        return;
    const int top = std::min(row(std::max(high, std::max(open, close))), body_top);
    const int bottom = std::max(row(std::min(low, std::min(open, close))), body_bottom);
    // caps sit at the wick's ends; the wick stops short of them and of the
    // body, so no pixel is blended twice
    const int cap_rows = mode == CandlestickMode::Full ? frame.scale : 0;
    // Caps are frame.scale rows tall in Full mode and absent otherwise, trimmed to the wick's
    // length. For example, body_top 100, top 99 and scale 2 give upper_cap = min(2, 1) = 1, so row
    // 99 is cap and the upper wick is empty.
    const int upper_cap = std::min(cap_rows, body_top - top);
    const int lower_cap = std::min(cap_rows, bottom - body_bottom);
    canvas.fillRect(x.cap0, top, x.cap1, top + upper_cap, color);
    canvas.fillRect(x.wick0, top + upper_cap, x.wick1, body_top, color);
    canvas.fillRect(x.wick0, body_bottom, x.wick1, bottom - lower_cap, color);
    canvas.fillRect(x.cap0, bottom - lower_cap, x.cap1, bottom, color);
}

} // namespace

// Line modes measure only the open or close values, as a line series. Otherwise y_extent grows
// over each valid candle's full range. Per-column layout also stores each column's aggregated
// open, high, low and close in p.columns for drawCandles.
void measureCandles(const CandlestickSeries &s, PreparedSeries &p, const PaneFrame &frame) {
    if (isLineMode(s.settings.mode))
        return measureLine(lineModeValues(s), p, frame);
    const IndexRange r = visible(frame, p.count);
    if (frame.perColumn()) {
        p.columns.assign(static_cast<size_t>(frame.rect.width()), {kNaN, kNaN, kNaN, kNaN});
        const float *open = s.open.data, *high = s.high.data, *low = s.low.data,
                    *close = s.close.data;
        forEachColumn(frame, r, [&](int c, size_t begin, size_t end) {
            // the common case, every value finite: only the highs and lows
            // count beyond the column's first open and last close
            const Extent e =
                extentOf(low, high, std::array<const float *, 2>{open, close}, begin, end);
            // When extentOf reports every value finite, the aggregate comes straight from it: the
            // first open, the overall high and low, and the last close. Otherwise the loop below
            // walks the candles instead, skipping invalid ones.
            const bool clean = e.finite;
            // The slot order is open, high, low, close. High starts at -HUGE_VALF and low at
            // HUGE_VALF, so the first valid candle sets both, and open stays NaN until a valid
            // candle is seen.
            std::array<float, 4> agg{kNaN, -HUGE_VALF, HUGE_VALF, kNaN};
            if (clean)
                agg = {open[begin], e.hi, e.lo, close[end - 1]};
            for (size_t i = begin; i < end && !clean; ++i) {
                if (!validCandle(s, i))
                    continue;
                if (std::isnan(agg[0]))
                    agg[0] = s.open.data[i];
                agg[1] = std::max(agg[1], s.high.data[i]);
                agg[2] = std::min(agg[2], s.low.data[i]);
                agg[3] = s.close.data[i];
            }
            if (!std::isnan(agg[0])) {
                p.columns[static_cast<size_t>(c)] = agg;
                // Open and close are included as well as low and high, so the extent still covers
                // them if they lie outside the low to high range.
                include(p.y_extent, std::min(agg[2], std::min(agg[0], agg[3])),
                        std::max(agg[1], std::max(agg[0], agg[3])));
            }
        });
        return;
    }
    for (long long i = r.first; i <= r.last; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (!validCandle(s, k))
            continue;
        const float o = s.open.data[k], h = s.high.data[k], l = s.low.data[k], c = s.close.data[k];
        include(p.y_extent, std::min({o, h, l, c}), std::max({o, h, l, c}));
    }
}

void drawCandles(const CandlestickSeries &s,
                 const PreparedSeries &p,
                 const PaneFrame &frame,
                 Canvas &canvas) {
    // Candles with close >= open use the up colour, falling ones the down colour. Line modes draw
    // in the up colour with line_mode_linewidth.
    const Rgba up = toRgba(s.settings.up_color, kUp);
    const Rgba down = toRgba(s.settings.down_color, kDown);
    const CandlestickMode mode = s.settings.mode;
    if (isLineMode(mode))
        return drawLine(lineModeValues(s), p, s.settings.line_mode_linewidth, up, frame, canvas);
    if (frame.perColumn()) {
        // one pixel has no room for caps
        const CandlestickMode column_mode =
            mode == CandlestickMode::BodyOnly ? mode : CandlestickMode::NoCaps;
        for (size_t c = 0; c < p.columns.size(); ++c) {
            const auto &[o, h, l, cl] = p.columns[c];
            if (std::isnan(o))
                continue;
            const int x = frame.rect.x0 + static_cast<int>(c);
            const CandleColumns one{x, x + 1, x, x + 1, x, x + 1};
            drawCandle(canvas, frame, column_mode, one, o, h, l, cl, cl >= o ? up : down);
        }
        return;
    }
    // The body is candle_width_ratio of a slot and the cap is cap_width_ratio of the body, each at
    // least one pixel. For example, slot 12 with a ratio of 0.5 gives a 6-pixel body from xc - 3
    // to xc + 3.
    const double body = std::max(1.0, ratioOf(s.settings.candle_width_ratio) * frame.slot);
    const double cap = std::max(1.0, ratioOf(s.settings.cap_width_ratio) * body);
    const IndexRange r = visible(frame, p.count);
    for (long long i = r.first; i <= r.last; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (!validCandle(s, k))
            continue;
        const double xc = frame.xAt(i);
        CandleColumns x;
        x.body0 = roundToPixel(xc - body / 2.0);
        x.body1 = std::max(x.body0 + 1, roundToPixel(xc + body / 2.0));
        // The wick is exactly frame.scale pixels wide, centred on the index, whatever the body
        // width.
        x.wick0 = roundToPixel(xc - frame.scale / 2.0);
        x.wick1 = x.wick0 + frame.scale;
        x.cap0 = roundToPixel(xc - cap / 2.0);
        x.cap1 = std::max(x.cap0 + 1, roundToPixel(xc + cap / 2.0));
        const float o = s.open.data[k], c = s.close.data[k];
        drawCandle(canvas, frame, mode, x, o, s.high.data[k], s.low.data[k], c, c >= o ? up : down);
    }
}

} // namespace mirovanta
