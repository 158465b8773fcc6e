// Each kind of series: how many elements it draws, which positions and values
// it covers in view, and its pixels. Arrays are read here, at render time, and
// never beyond their counts.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>

#include "chart.h"
#include "markers.h"

namespace mirovanta {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

inline bool finite(float v) {
    return std::fabs(v) <= FLT_MAX;
}

// Pixel coordinates far outside the pane only need to stay outside it.
double clampTo(double v, const Rect &rect, bool vertical) {
    const double lo = (vertical ? rect.y0 : rect.x0) - 4.0;
    const double hi = (vertical ? rect.y1 : rect.x1) + 4.0;
    return v < lo ? lo : (v > hi ? hi : v);
}

// A share of a slot; values that make no width give none, wider than the
// slot gives the slot.
double ratioOf(double ratio) {
    return ratio > 0.0 ? std::min(ratio, 1.0) : 0.0;
}

size_t datesCount(const std::optional<DatesRef> &dates) {
    if (!dates)
        return kNoLimit;
    return std::visit([](const auto &ref) { return ref.get().size(); }, *dates);
}

// The x positions of series indices in view.
struct IndexRange {
    long long first = 0, last = -1;
};

IndexRange visible(const PaneFrame &frame, size_t count) {
    return {std::max(frame.x.first, 0LL),
            std::min(frame.x.last, static_cast<long long>(count) - 1)};
}

// Calls `fn(column, begin, end)` for each pixel column of the pane with the
// series indices [begin, end) whose slots are centred in it.
template <typename Fn> void forEachColumn(const PaneFrame &frame, IndexRange range, Fn fn) {
    const int width = frame.rect.width();
    if (width <= 0 || range.last < range.first)
        return;
    auto bound = [&](long long column) {
        return std::clamp(frame.firstInColumn(column), range.first, range.last + 1);
    };
    long long begin = bound(0);
    for (int c = 0; c < width && begin <= range.last; ++c) {
        const long long end = bound(c + 1);
        if (end > begin)
            fn(c, static_cast<size_t>(begin), static_cast<size_t>(end));
        begin = end;
    }
}

// Min and max are reduced in lanes that the compiler keeps in vector
// registers, with no branch per element. Min and max of finite floats are the
// same in any order, so this gives what a plain loop gives; a run that holds a
// NaN or an infinity is reported as such and left to the exact element-by-
// element path.
constexpr size_t kLanes = 16;

struct Extent {
    float lo = HUGE_VALF, hi = -HUGE_VALF;
    bool finite = true;
};

// The lowest of `low` and the highest of `high` over [begin, end), and whether
// every value there of `low`, `high` and the `others` is finite.
template <size_t Others>
Extent extentOf(const float *low,
                const float *high,
                const std::array<const float *, Others> &others,
                size_t begin,
                size_t end) {
    float lo[kLanes], hi[kLanes], nan[kLanes]; // nan: 0 while every value is finite
    for (size_t k = 0; k < kLanes; ++k) {
        lo[k] = HUGE_VALF;
        hi[k] = -HUGE_VALF;
        nan[k] = 0.0f;
    }
    auto take = [&](size_t k, size_t i) {
        const float l = low[i], h = high[i];
        // v - v is 0 for a finite v and NaN otherwise: IEEE arithmetic, which
        // -ffast-math would fold away
        float zero = (l - l) + (h - h);
        for (const float *other : others)
            zero += other[i] - other[i];
        nan[k] += zero;
        lo[k] = l < lo[k] ? l : lo[k];
        hi[k] = h > hi[k] ? h : hi[k];
    };
    size_t i = begin;
    for (; i + kLanes <= end; i += kLanes)
        for (size_t k = 0; k < kLanes; ++k)
            take(k, i + k);
    for (size_t k = 0; i < end; ++i, ++k)
        take(k, i);
    Extent e;
    float zero = 0.0f;
    for (size_t k = 0; k < kLanes; ++k) {
        e.lo = lo[k] < e.lo ? lo[k] : e.lo;
        e.hi = hi[k] > e.hi ? hi[k] : e.hi;
        zero += nan[k];
    }
    e.finite = zero == 0.0f;
    return e;
}

// Folds the finite values of [begin, end) into lo and hi, given their extent.
void finiteMinMax(const float *values,
                  size_t begin,
                  size_t end,
                  const Extent &e,
                  float &lo,
                  float &hi) {
    if (e.finite) {
        lo = std::min(lo, e.lo);
        hi = std::max(hi, e.hi);
        return;
    }
    for (size_t i = begin; i < end; ++i) {
        const float v = values[i];
        if (finite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
}

// The least and the greatest finite value of [begin, end), folded into lo
// and hi. In lanes, one comparison each: a NaN fails both and is passed over
// as it should be; an infinity is taken, and sends the run element by
// element. 24 lanes: GCC 12 leaves this loop scalar at 16 lanes (4x slower),
// and 24 keep the least and the greatest in 12 of SSE2's 16 registers.
void foldFinite(const float *values, size_t begin, size_t end, float &lo, float &hi) {
    constexpr size_t kRun = 24;
    float least[kRun], greatest[kRun];
    for (size_t k = 0; k < kRun; ++k) {
        least[k] = HUGE_VALF;
        greatest[k] = -HUGE_VALF;
    }
    auto take = [&](size_t k, float v) {
        least[k] = v < least[k] ? v : least[k];
        greatest[k] = v > greatest[k] ? v : greatest[k];
    };
    size_t i = begin;
    for (; i + kRun <= end; i += kRun)
        for (size_t k = 0; k < kRun; ++k)
            take(k, values[i + k]);
    for (size_t k = 0; i < end; ++i, ++k)
        take(k, values[i]);
    Extent e;
    for (size_t k = 0; k < kRun; ++k) {
        e.lo = least[k] < e.lo ? least[k] : e.lo;
        e.hi = greatest[k] > e.hi ? greatest[k] : e.hi;
    }
    e.finite = e.lo > e.hi || (finite(e.lo) && finite(e.hi));
    finiteMinMax(values, begin, end, e, lo, hi);
}

// The extent of the finite values in view, in chunks, so that a non-finite
// value sends only its own chunk down the exact path.
void measureValues(const float *values, PreparedSeries &p, const PaneFrame &frame) {
    const IndexRange r = visible(frame, p.count);
    if (r.last < r.first)
        return;
    float lo = HUGE_VALF, hi = -HUGE_VALF;
    const size_t last = static_cast<size_t>(r.last) + 1;
    constexpr size_t kChunk = 4096;
    for (size_t begin = static_cast<size_t>(r.first); begin < last; begin += kChunk)
        foldFinite(values, begin, std::min(last, begin + kChunk), lo, hi);
    if (lo <= hi)
        include(p.y_extent, lo, hi);
}

// ---- values as a line: line series and the line modes of candlesticks ----
//
// A line is drawn as one vertical run per pixel column, from the least to the
// greatest height it reaches there. Within a column its segments reach
// exactly the heights from the least to the greatest of the column's own
// points (the mapping to pixels is monotone, and so is the clamp), so each
// column's points are reduced to their least and greatest value first, in
// lanes, while the y range is measured. Only the segments that cross a
// column edge are walked column by column; a NaN or an infinity only breaks
// the segments on either side of it.

// The x of position i relative to the pane's left edge: the one x that
// decides a point's column.
double lineX(const PaneFrame &frame, long long i) {
    return frame.xAt(i) - frame.rect.x0;
}

// For each column c of the pane and for c = width, the first index of
// [first, last + 1] whose x is not left of c, so that column c holds the
// indices [starts[c], starts[c + 1]). x grows with the index (each step of
// xAt rounds monotonically), and firstInColumn's estimate of it is off by a
// rounding at most: a step or two makes it agree with lineX.
std::vector<long long> columnStarts(const PaneFrame &frame, long long first, long long last) {
    const int width = std::max(frame.rect.width(), 0);
    std::vector<long long> starts(static_cast<size_t>(width) + 1);
    long long from = first;
    for (int c = 0; c <= width; ++c) {
        auto left = [&](long long i) { return lineX(frame, i) < c; };
        long long i = std::clamp(frame.firstInColumn(c), from, last + 1);
        while (i > from && !left(i - 1))
            --i;
        while (i <= last && left(i))
            ++i;
        starts[static_cast<size_t>(c)] = from = i;
    }
    return starts;
}

void measureLine(const float *values, PreparedSeries &p, const PaneFrame &frame) {
    const IndexRange r = visible(frame, p.count);
    if (r.last < r.first)
        return;
    p.starts = columnStarts(frame, r.first, r.last);
    const size_t width = p.starts.size() - 1;
    p.columns.assign(width, {kNaN, kNaN, kNaN, kNaN});
    float lo = HUGE_VALF, hi = -HUGE_VALF;
    for (size_t c = 0; c < width; ++c) {
        const size_t begin = static_cast<size_t>(p.starts[c]),
                     end = static_cast<size_t>(p.starts[c + 1]);
        if (begin == end)
            continue;
        float column_lo = HUGE_VALF, column_hi = -HUGE_VALF;
        foldFinite(values, begin, end, column_lo, column_hi);
        // the first and the last value too, read while they are at hand: the
        // segments into and out of the column start from them
        p.columns[c] = {kNaN, kNaN, values[begin], values[end - 1]};
        if (column_lo <= column_hi) {
            p.columns[c][0] = column_lo;
            p.columns[c][1] = column_hi;
            lo = std::min(lo, column_lo);
            hi = std::max(hi, column_hi);
        }
    }
    // points in view whose x rounds outside the pane are not drawn, but still
    // count for the y range
    foldFinite(values, static_cast<size_t>(r.first), static_cast<size_t>(p.starts.front()), lo, hi);
    foldFinite(values, static_cast<size_t>(p.starts.back()), static_cast<size_t>(r.last) + 1, lo,
               hi);
    if (lo <= hi)
        include(p.y_extent, lo, hi);
}

// The vertical extent a line covers in each pixel column of a pane, so that
// every pixel of the line is blended once, however many points share a column.
class ColumnSpans {
public:
    explicit ColumnSpans(int width)
        : lo_(static_cast<size_t>(width), HUGE_VAL), hi_(static_cast<size_t>(width), -HUGE_VAL) {}

    void cover(size_t column, double a, double b) {
        lo_[column] = std::min(lo_[column], std::min(a, b));
        hi_[column] = std::max(hi_[column], std::max(a, b));
    }

    // From (xa, ya) to (xb, yb), xa <= xb, x relative to the pane's left edge.
    void segment(double xa, double ya, double xb, double yb) {
        const double width = static_cast<double>(lo_.size());
        if (xb < 0.0 || xa >= width)
            return;
        const double c0 = std::max(0.0, std::floor(xa)), c1 = std::min(width - 1.0, std::floor(xb));
        const double slope = xb > xa ? (yb - ya) / (xb - xa) : 0.0;
        // At its ends a segment has its points' own heights: interpolated,
        // they could round to the other side of a half pixel.
        auto at = [&](double x) { return x == xb ? yb : ya + slope * (x - xa); };
        for (double c = c0; c <= c1; c += 1.0)
            cover(static_cast<size_t>(c), at(std::max(xa, c)), at(std::min(xb, c + 1.0)));
    }

    void fill(Canvas &canvas, const Rect &rect, double width, Rgba color) const {
        const Stroke stroke = strokeOf(width);
        const Rgba c = withCoverage(color, stroke.coverage);
        const double half = stroke.pixels / 2.0;
        for (size_t i = 0; i < lo_.size(); ++i) {
            if (lo_[i] > hi_[i])
                continue;
            const int x = rect.x0 + static_cast<int>(i);
            const int y0 = toPixel(lo_[i] - half);
            canvas.fillRect(x, y0, x + 1, std::max(y0 + 1, toPixel(hi_[i] + half)), c);
        }
    }

private:
    std::vector<double> lo_, hi_;
};

void drawLine(const float *values,
              const PreparedSeries &p,
              double width,
              Rgba color,
              const PaneFrame &frame,
              Canvas &canvas) {
    const IndexRange r = visible(frame, p.count);
    if (r.last < r.first || p.starts.empty())
        return;
    auto height = [&](float v) { return clampTo(frame.yAt(v), frame.rect, true); };
    ColumnSpans spans(frame.rect.width());
    for (size_t c = 0; c < p.columns.size(); ++c)
        if (!std::isnan(p.columns[c][0])) // the greatest value is the highest
            spans.cover(c, height(p.columns[c][1]), height(p.columns[c][0]));
    // the segments into each column from the one before, and from the points
    // on either side of the view, so the line runs to the pane's edges
    const long long from = std::max(r.first - 1, 0LL);
    const long long to = std::min(r.last + 1, static_cast<long long>(p.count) - 1);
    auto join = [&](long long i, float a, float b) { // from i - 1 (value a) to i (value b)
        if (i > from && i <= to && finite(a) && finite(b))
            spans.segment(lineX(frame, i - 1), height(a), lineX(frame, i), height(b));
    };
    // The runs of the columns follow one another from starts.front() on: a
    // run's first point joins the last of the run before, whose value the
    // measure kept, so the data is not read again.
    long long end = p.starts.front();
    float last = end > from ? values[end - 1] : kNaN;
    for (size_t c = 0; c < p.columns.size(); ++c) {
        if (p.starts[c] == p.starts[c + 1])
            continue;
        join(end, last, p.columns[c][2]);
        last = p.columns[c][3];
        end = p.starts[c + 1];
    }
    if (end <= to)
        join(end, last, values[end]);
    spans.fill(canvas, frame.rect, width * frame.scale, color);
}

// ---- candlesticks ----

const Rgba kUp{8, 153, 129, 255};
const Rgba kDown{244, 52, 68, 255};
const Rgba kLine{128, 128, 128, 255};

bool isLineMode(CandlestickMode mode) {
    return mode == CandlestickMode::LineOpen || mode == CandlestickMode::LineClose;
}

const float *lineModeValues(const CandlestickSeries &s) {
    return s.settings.mode == CandlestickMode::LineOpen ? s.open.data : s.close.data;
}

bool validCandle(const CandlestickSeries &s, size_t i) {
    return finite(s.open.data[i]) && finite(s.high.data[i]) && finite(s.low.data[i]) &&
           finite(s.close.data[i]);
}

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
            const bool clean = e.finite;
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

struct CandleColumns {
    int body0, body1, wick0, wick1, cap0, cap1;
};

void drawCandle(Canvas &canvas,
                const PaneFrame &frame,
                CandlestickMode mode,
                const CandleColumns &x,
                float open,
                float high,
                float low,
                float close,
                Rgba color) {
    auto row = [&](float v) { return toPixel(clampTo(frame.yAt(v), frame.rect, true)); };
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
    const int upper_cap = std::min(cap_rows, body_top - top);
    const int lower_cap = std::min(cap_rows, bottom - body_bottom);
    canvas.fillRect(x.cap0, top, x.cap1, top + upper_cap, color);
    canvas.fillRect(x.wick0, top + upper_cap, x.wick1, body_top, color);
    canvas.fillRect(x.wick0, body_bottom, x.wick1, bottom - lower_cap, color);
    canvas.fillRect(x.cap0, bottom - lower_cap, x.cap1, bottom, color);
}

void drawCandles(const CandlestickSeries &s,
                 const PreparedSeries &p,
                 const PaneFrame &frame,
                 Canvas &canvas) {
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
    const double body = std::max(1.0, ratioOf(s.settings.candle_width_ratio) * frame.slot);
    const double cap = std::max(1.0, ratioOf(s.settings.cap_width_ratio) * body);
    const IndexRange r = visible(frame, p.count);
    for (long long i = r.first; i <= r.last; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (!validCandle(s, k))
            continue;
        const double xc = frame.xAt(i);
        CandleColumns x;
        x.body0 = toPixel(xc - body / 2.0);
        x.body1 = std::max(x.body0 + 1, toPixel(xc + body / 2.0));
        x.wick0 = toPixel(xc - frame.scale / 2.0);
        x.wick1 = x.wick0 + frame.scale;
        x.cap0 = toPixel(xc - cap / 2.0);
        x.cap1 = std::max(x.cap0 + 1, toPixel(xc + cap / 2.0));
        const float o = s.open.data[k], c = s.close.data[k];
        drawCandle(canvas, frame, mode, x, o, s.high.data[k], s.low.data[k], c, c >= o ? up : down);
    }
}

// ---- bars ----

std::optional<float> barBase(const BarSeries &s) {
    if (s.settings.min_value && finite(*s.settings.min_value))
        return s.settings.min_value;
    return std::nullopt;
}

void measureBars(const BarSeries &s, PreparedSeries &p, const PaneFrame &frame) {
    const IndexRange r = visible(frame, p.count);
    const float *y = s.y.data;
    if (frame.perColumn()) {
        p.columns.assign(static_cast<size_t>(frame.rect.width()), {kNaN, kNaN, kNaN, kNaN});
        forEachColumn(frame, r, [&](int c, size_t begin, size_t end) {
            float lo = HUGE_VALF, hi = -HUGE_VALF;
            const Extent e = extentOf(y, y, std::array<const float *, 0>{}, begin, end);
            finiteMinMax(y, begin, end, e, lo, hi);
            if (lo <= hi)
                p.columns[static_cast<size_t>(c)] = {lo, hi, kNaN, kNaN};
        });
        for (const auto &column : p.columns)
            if (!std::isnan(column[0]))
                include(p.y_extent, column[0], column[1]);
    } else {
        measureValues(y, p, frame);
    }
    if (p.y_extent && barBase(s))
        include(p.y_extent, *barBase(s), *barBase(s));
}

void drawBars(const BarSeries &s, const PreparedSeries &p, const PaneFrame &frame, Canvas &canvas) {
    const Rgba color = toRgba(s.settings.color, kUp);
    const std::optional<float> base_value = barBase(s);
    // without a base the bars stand on the pane's lower edge
    const double base = base_value ? clampTo(frame.yAt(*base_value), frame.rect, true)
                                   : static_cast<double>(frame.rect.y1);
    auto bar = [&](int x0, int x1, float lo, float hi) {
        const double top = std::min(base, clampTo(frame.yAt(hi), frame.rect, true));
        const double bottom = std::max(base, clampTo(frame.yAt(lo), frame.rect, true));
        const int y0 = toPixel(top);
        canvas.fillRect(x0, y0, x1, std::max(y0 + 1, toPixel(bottom)), color);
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
    const double width = std::max(1.0, ratioOf(s.settings.width_ratio) * frame.slot);
    const IndexRange r = visible(frame, p.count);
    for (long long i = r.first; i <= r.last; ++i) {
        const float v = s.y.data[i];
        if (!finite(v))
            continue;
        const double xc = frame.xAt(i);
        const int x0 = toPixel(xc - width / 2.0);
        bar(x0, std::max(x0 + 1, toPixel(xc + width / 2.0)), v, v);
    }
}

template <typename... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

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
                       p.count = std::min({s.open.count, s.high.count, s.low.count, s.close.count,
                                           datesCount(s.dates)});
                   },
                   [&](const LineSeries &s) { p.count = std::min(s.y.count, datesCount(s.dates)); },
                   [&](const BarSeries &s) { p.count = std::min(s.y.count, datesCount(s.dates)); },
                   [&](const ScatterSeries &s) { locateScatter(s, keys, p);                    }},
        series);
    if (!std::holds_alternative<ScatterSeries>(series) && p.count > 0)
        p.x_extent = Range{0.0, static_cast<double>(p.count - 1)};
    return p;
}

void measureSeries(PreparedSeries &p, const PaneFrame &frame) {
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
                              drawLine(s.y.data, p, s.settings.width,
                                       toRgba(s.settings.color, kLine), frame, canvas);
                          },
                          [&](const BarSeries &s) { drawBars(s, p, frame, canvas); },
                          [&](const ScatterSeries &s) { drawScatter(s, p, frame, canvas); }},
               *p.series);
}

} // namespace mirovanta
