// Each kind of series: how many elements it draws, which positions and values
// it covers in view, and its pixels. Arrays are read here, at render time, and
// never beyond their counts.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

#include "chart.h"
#include "journal.h"

namespace mirovanta {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

inline bool finite(float v) {
    return std::fabs(v) <= FLT_MAX;
}

// The least and the greatest of n > 0 ints, in lanes.
std::pair<int, int> intExtent(const int *x, size_t n) {
    int lo = x[0], hi = x[0];
    for (size_t i = 0; i < n; ++i) {
        const int v = x[i];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    return {lo, hi};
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
const Rgba kScatter{31, 117, 179, 255};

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

// ---- scatter ----

// The x positions of a scatter series, read without a variant check per
// element: int x values are their positions, labels and dates were matched
// to theirs (-1 for no match). `extent` is the least and the greatest of
// the positions [begin, end), in lanes.
struct IntPositions {
    const int *x;
    bool matched(size_t) const { return true; }
    long long operator[](size_t i) const { return x[i]; }
    const void *address(size_t i) const { return x + i; }
    std::pair<long long, long long> extent(size_t begin, size_t end) const {
        return intExtent(x + begin, end - begin);
    }
};
struct MatchedPositions {
    const long long *x;
    bool matched(size_t i) const { return x[i] >= 0; }
    long long operator[](size_t i) const { return x[i]; }
    const void *address(size_t i) const { return x + i; }
    std::pair<long long, long long> extent(size_t begin, size_t end) const {
        long long first = x[begin], last = x[begin];
        for (size_t i = begin; i < end; ++i) {
            first = x[i] < first ? x[i] : first;
            last = x[i] > last ? x[i] : last;
        }
        return {first, last};
    }
};

template <typename Fn> void withPositions(const ScatterSeries &s, const PreparedSeries &p, Fn fn) {
    if (const auto *x = std::get_if<Span<int>>(&s.x))
        fn(IntPositions{x->data});
    else
        fn(MatchedPositions{p.positions.data()});
}

template <typename Positions>
bool scatterShown(const Positions &at, const float *y, const XView &view, size_t i) {
    if (!at.matched(i))
        return false;
    const long long position = at[i];
    return position >= view.first && position <= view.last && finite(y[i]);
}

void measureScatter(const ScatterSeries &s, PreparedSeries &p, const PaneFrame &frame) {
    float lo = HUGE_VALF, hi = -HUGE_VALF;
    const float *y = s.y.data;
    const XView view = frame.x;
    withPositions(s, p, [&](const auto &at) {
        // A block whose positions are all matched and in view takes the
        // extent of its values in lanes; any other block goes one by one.
        // When int positions are all in view, so is every block.
        constexpr size_t kBlock = 4096;
        const auto inView = [&](long long first, long long last) {
            return first >= 0 && first >= view.first && last <= view.last;
        };
        const bool allInView =
            std::is_same_v<std::decay_t<decltype(at)>, IntPositions> && p.x_extent &&
            inView(static_cast<long long>(p.x_extent->lo), static_cast<long long>(p.x_extent->hi));
        for (size_t begin = 0; begin < p.count; begin += kBlock) {
            const size_t end = std::min(p.count, begin + kBlock);
            const auto blockInView = [&] {
                const auto [first, last] = at.extent(begin, end);
                return inView(first, last);
            };
            if (allInView || blockInView()) {
                finiteMinMax(y, begin, end, extentOf<0>(y, y, {}, begin, end), lo, hi);
                continue;
            }
            for (size_t i = begin; i < end; ++i) {
                if (scatterShown(at, y, view, i)) {
                    lo = std::min(lo, y[i]);
                    hi = std::max(hi, y[i]);
                }
            }
        }
    });
    if (lo <= hi)
        include(p.y_extent, lo, hi);
}

Marker markerOf(ScatterShape shape) {
    switch (shape) {
    case ScatterShape::Circle:
        return Marker::Circle;
    case ScatterShape::TriangleUp:
        return Marker::TriangleUp;
    case ScatterShape::TriangleDown:
        return Marker::TriangleDown;
    case ScatterShape::Cross:
        break;
    }
    return Marker::Cross;
}

// The cells of a scatter series' markers, kept for the passes of
// `drawScatter` so that each pass reads its markers in order: every 16th
// (the passes of every 4096th to every 16th) with its centre too, as most
// of them are drawn; every 4th (the pass of every 4th); the others.
class MarkerCells {
public:
    struct Early {
        double x, y;
        uint32_t cell;
    };

    explicit MarkerCells(size_t count)
        : early_(new Early[count / 16 + 1]), fourths_(new uint32_t[count / 4 + 1]),
          others_(new uint32_t[count - count / 4 + 1]) {}
    void set(size_t i, uint32_t cell) {
        if ((i & 3) == 0)
            fourths_[i >> 2] = cell;
        else
            others_[otherIndex(i)] = cell;
    }
    // marker i, a multiple of 16
    void setEarly(size_t i, double x, double y) { early_[i >> 4] = {x, y, fourths_[i >> 2]}; }
    const Early &early(size_t i) const { return early_[i >> 4]; }
    // All of every 4th (marker 4k at k), and the others (marker
    // 4(j / 3) + j % 3 + 1 at j).
    const uint32_t *fourths() const { return fourths_.get(); }
    const uint32_t *others() const { return others_.get(); }
    // Markers i to i + 3 (i a multiple of 4) from four lanes: the first,
    // and three more at `others(i)` with a fourth that the next four
    // overwrite (one to spare at the end).
    uint32_t *fourths(size_t i) { return &fourths_[i >> 2]; }
    uint32_t *others(size_t i) { return &others_[otherIndex(i + 1)]; }

private:
    static size_t otherIndex(size_t i) { return (i >> 2) * 3 + (i & 3) - 1; }
    // every one is written before it is read: no zeros first
    std::unique_ptr<Early[]> early_;
    std::unique_ptr<uint32_t[]> fourths_, others_;
};

// The cell marker i is filed under in `drawScatter`.
template <typename Positions>
uint32_t markerCell(const Positions &at,
                    const float *y,
                    size_t i,
                    const PaneFrame &f,
                    const CellGrid &g,
                    uint32_t hidden) {
    return scatterShown(at, y, f.x, i) ? g.cellOf(f.xAt(at[i]), f.yAt(y[i])) : hidden;
}

#if defined(__GNUC__) && defined(__x86_64__)
// `markerCell` of int x markers [0, n), four at a time, n a multiple of four.
// The x centres come from the same operations in the same order. The y
// centres divide by the y range by multiplying by its inverse: they may
// differ from the quotient's in the last bits, which can only move a centre
// across a pixel's edge (where the clip and the cells change) when it lies
// within a millionth of a pixel of one; such a marker is filed again from
// `markerCell`.
__attribute__((target("avx2"))) void intMarkerCellsAvx2(const int *x,
                                                        const float *y,
                                                        size_t n,
                                                        const PaneFrame &f,
                                                        const CellGrid &g,
                                                        uint32_t hidden,
                                                        double inverseRange,
                                                        MarkerCells &cells) {
    const __m128i first = _mm_set1_epi32(static_cast<int>(f.x.first));
    const __m128i last = _mm_set1_epi32(static_cast<int>(f.x.last));
    const __m256d firstAt = _mm256_set1_pd(static_cast<double>(f.x.first));
    const __m256d half = _mm256_set1_pd(0.5), slot = _mm256_set1_pd(f.slot);
    const __m256d left = _mm256_set1_pd(f.rect.x0), top = _mm256_set1_pd(f.rect.y0);
    const __m256d height = _mm256_set1_pd(f.rect.height());
    const __m256d yHi = _mm256_set1_pd(f.y.hi), inverse = _mm256_set1_pd(inverseRange);
    const __m256d clipX0 = _mm256_set1_pd(g.clip.x0), clipX1 = _mm256_set1_pd(g.clip.x1);
    const __m256d clipY0 = _mm256_set1_pd(g.clip.y0), clipY1 = _mm256_set1_pd(g.clip.y1);
    const __m256d nearEdge = _mm256_set1_pd(1e-6), farEdge = _mm256_set1_pd(1.0 - 1e-6);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 largest = _mm_set1_ps(FLT_MAX);
    const __m256i evenLanes = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    for (size_t i = 0; i < n; i += 4) {
        const __m128i position = _mm_loadu_si128(reinterpret_cast<const __m128i *>(x + i));
        const __m128 value = _mm_loadu_ps(y + i);
        const __m128i outOfView =
            _mm_or_si128(_mm_cmpgt_epi32(first, position), _mm_cmpgt_epi32(position, last));
        const __m128i finiteValue =
            _mm_castps_si128(_mm_cmple_ps(_mm_and_ps(value, magnitude), largest));
        const __m128i shown = _mm_andnot_si128(outOfView, finiteValue);
        const __m256d cx = _mm256_add_pd(
            left, _mm256_mul_pd(_mm256_add_pd(_mm256_sub_pd(_mm256_cvtepi32_pd(position), firstAt), half),
                                slot));
        const __m256d cy = _mm256_add_pd(
            top, _mm256_mul_pd(_mm256_mul_pd(_mm256_sub_pd(yHi, _mm256_cvtps_pd(value)), inverse), height));
        const __m256d in = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(cx, clipX0, _CMP_GE_OQ), _mm256_cmp_pd(cx, clipX1, _CMP_LT_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(cy, clipY0, _CMP_GE_OQ), _mm256_cmp_pd(cy, clipY1, _CMP_LT_OQ)));
        const __m128i column = _mm_srai_epi32(
            _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_blendv_pd(clipX0, cx, in)), _mm_set1_epi32(g.clip.x0)),
            CellGrid::kShift);
        const __m128i row = _mm_srai_epi32(
            _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_blendv_pd(clipY0, cy, in)), _mm_set1_epi32(g.clip.y0)),
            CellGrid::kShift);
        const __m128i cell =
            _mm_or_si128(_mm_sll_epi32(row, _mm_cvtsi32_si128(g.rowShift)), column);
        const __m128i inLanes = _mm256_castsi256_si128(
            _mm256_permutevar8x32_epi32(_mm256_castpd_si256(in), evenLanes));
        const __m128i filed = _mm_blendv_epi8(
            _mm_set1_epi32(static_cast<int>(hidden)),
            _mm_blendv_epi8(_mm_set1_epi32(static_cast<int>(g.unsettled)), cell, inLanes), shown);
        *cells.fourths(i) = static_cast<uint32_t>(_mm_cvtsi128_si32(filed));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(cells.others(i)),
                         _mm_shuffle_epi32(filed, _MM_SHUFFLE(3, 3, 2, 1)));
        const __m256d rest = _mm256_sub_pd(cy, _mm256_floor_pd(cy));
        const int edge = _mm256_movemask_pd(
            _mm256_or_pd(_mm256_cmp_pd(rest, nearEdge, _CMP_LT_OQ), _mm256_cmp_pd(rest, farEdge, _CMP_GT_OQ)));
        if (edge != 0)
            for (size_t k = 0; k < 4; ++k)
                if ((edge >> k) & 1)
                    cells.set(i + k, markerCell(IntPositions{x}, y, i + k, f, g, hidden));
        if ((i & 15) == 0)
            cells.setEarly(i, f.xAt(x[i]), f.yAt(y[i]));
    }
}
#endif

// Files markers of an int x series under their cells as the loop of
// `drawScatter` does, in lanes where the CPU has AVX2. Returns how many it
// filed: none without AVX2 (or with the test hooks' lanes off), for
// single-pixel markers, a view that does not fit in int or a y range
// without a normal inverse.
size_t intMarkerCells(const int *x,
                      const float *y,
                      size_t count,
                      const PaneFrame &f,
                      const CellGrid &g,
                      uint32_t hidden,
                      MarkerCells &cells) {
#if defined(__GNUC__) && defined(__x86_64__)
    constexpr long long kIntMin = std::numeric_limits<int>::min(), kIntMax = std::numeric_limits<int>::max();
    const bool fits = f.x.first >= kIntMin && f.x.first <= kIntMax && f.x.last >= kIntMin &&
                      f.x.last <= kIntMax;
    const double inverseRange = 1.0 / (f.y.hi - f.y.lo);
    if (fits && !g.none && std::isnormal(inverseRange) && mirovanta_journal::lanes() &&
        __builtin_cpu_supports("avx2")) {
        const size_t n = count & ~size_t{3};
        intMarkerCellsAvx2(x, y, n, f, g, hidden, inverseRange, cells);
        return n;
    }
#endif
    return 0;
}

#if defined(__GNUC__) && defined(__x86_64__)
// Which of the eight cells from `cells` have no settled flag, as bits.
__attribute__((target("avx2"))) inline unsigned unsettledLanes(const uint32_t *cells,
                                                               const uint8_t *settled) {
    const __m256i cell = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(cells));
    const __m256i flags = _mm256_and_si256(
        _mm256_i32gather_epi32(reinterpret_cast<const int *>(settled), cell, 1), _mm256_set1_epi32(0xff));
    return static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(flags, _mm256_setzero_si256()))));
}

// The eight cells after those being visited are looked at first, so that
// the data of the first marker to visit there is on its way meanwhile.
template <typename Visit, typename Ahead>
__attribute__((target("avx2"))) size_t
forUnsettledAvx2(const uint32_t *cells, size_t n, const uint8_t *settled, Visit &visit, Ahead &ahead) {
    size_t j = 0;
    unsigned next = n >= 8 ? unsettledLanes(cells, settled) : 0;
    for (; j + 8 <= n; j += 8) {
        unsigned lanes = next;
        next = j + 16 <= n ? unsettledLanes(cells + j + 8, settled) : 0;
        if (next != 0)
            ahead(j + 8 + static_cast<size_t>(__builtin_ctz(next)));
        for (; lanes != 0; lanes &= lanes - 1)
            visit(j + static_cast<size_t>(__builtin_ctz(lanes)));
    }
    return j;
}
#endif

template <typename Visit, typename Ahead>
void forUnsettled(const uint32_t *cells, size_t n, const MarkerBatch &batch, Visit visit, Ahead ahead) {
    size_t j = 0;
#if defined(__GNUC__) && defined(__x86_64__)
    if (mirovanta_journal::lanes() && __builtin_cpu_supports("avx2"))
        j = forUnsettledAvx2(cells, n, batch.settledFlags(), visit, ahead);
#else
    (void)ahead;
#endif
    for (; j < n; ++j)
        if (!batch.settled(cells[j]))
            visit(j);
}

void drawScatter(const ScatterSeries &s,
                 const PreparedSeries &p,
                 const PaneFrame &frame,
                 Canvas &canvas) {
    const ScatterSettings &st = s.settings;
    const Rgba color = toRgba(st.color, kScatter);
    // a fixed size is a share of the pane's height, a free size is in pixels
    const double size = st.fixed_size ? st.marker_size_fixed * frame.rect.height()
                                      : st.marker_size_free * frame.scale;
    const Marker shape = markerOf(st.shape);
    const float *y = s.y.data;
    if (color.a < 255) { // blending twice differs from blending once: every marker, in order
        withPositions(s, p, [&](const auto &at) {
            for (size_t i = 0; i < p.count; ++i)
                if (scatterShown(at, y, frame.x, i))
                    canvas.marker(shape, frame.xAt(at[i]), frame.yAt(y[i]), size, color);
        });
        return;
    }
    // Opaque markers paint the same pixels in any order. Every 4096th first,
    // then every 1024th, 256th and so on spreads the early ones over the
    // pane, so that most later ones land in cells the batch has settled and
    // cost a look-up, even when the data come in x order. The cells come
    // first, in one pass without branches.
    MarkerBatch batch(canvas, shape, size, color);
    // copies the batch cannot alias, so the loops keep them in registers
    const PaneFrame f = frame;
    const size_t count = p.count;
    MarkerCells cells(count);
    withPositions(s, p, [&](const auto &at) {
        const uint32_t hidden = batch.hiddenCell();
        size_t i = 0;
        if constexpr (std::is_same_v<std::decay_t<decltype(at)>, IntPositions>)
            i = intMarkerCells(at.x, y, count, f, batch.grid(), hidden, cells);
        for (; i < count; ++i) {
            cells.set(i, markerCell(at, y, i, f, batch.grid(), hidden));
            if ((i & 15) == 0)
                cells.setEarly(i, f.xAt(at[i]), f.yAt(y[i]));
        }
        const auto draw = [&](uint32_t cell, size_t i) {
            if (!batch.settled(cell))
                batch.draw(cell, f.xAt(at[i]), f.yAt(y[i]));
        };
        const size_t fourths = (count + 3) / 4;
        for (size_t stride = 4096; stride >= 16; stride /= 4) {
            for (size_t i = 0; i < count; i += stride) {
                const MarkerCells::Early &marker = cells.early(i);
                if ((stride == 4096 || (i & (stride * 4 - 1)) != 0) && !batch.settled(marker.cell))
                    batch.draw(marker.cell, marker.x, marker.y);
            }
        }
        const auto fetch = [&](size_t i) {
            __builtin_prefetch(at.address(i));
            __builtin_prefetch(y + i);
        };
        forUnsettled(
            cells.fourths(), fourths, batch,
            [&](size_t k) {
                if ((k & 3) != 0)
                    draw(cells.fourths()[k], 4 * k);
            },
            [&](size_t k) { fetch(4 * k); });
        forUnsettled(
            cells.others(), count - fourths, batch,
            [&](size_t j) { draw(cells.others()[j], j / 3 * 4 + j % 3 + 1); },
            [&](size_t j) { fetch(j / 3 * 4 + j % 3 + 1); });
    });
    batch.paint();
}

// Positions of scatter x values that are labels or dates, -1 where the pane
// has no such label or date.
std::vector<long long> matchLabels(const std::vector<std::string> &x,
                                   size_t count,
                                   const std::vector<std::string> *labels) {
    std::vector<long long> positions(count, -1);
    if (labels == nullptr)
        return positions;
    std::unordered_map<std::string_view, long long> index;
    index.reserve(labels->size());
    for (size_t i = 0; i < labels->size(); ++i)
        index.emplace((*labels)[i], static_cast<long long>(i)); // the first of equal labels
    for (size_t i = 0; i < count; ++i) {
        auto found = index.find(x[i]);
        if (found != index.end())
            positions[i] = found->second;
    }
    return positions;
}

std::vector<long long>
matchDates(const std::vector<TimePoint> &x, size_t count, const std::vector<TimePoint> *dates) {
    std::vector<long long> positions(count, -1);
    if (dates == nullptr)
        return positions;
    for (size_t i = 0; i < count; ++i) {
        const size_t found = dateIndex(*dates, x[i], false);
        if (found < dates->size() && (*dates)[found] == x[i])
            positions[i] = static_cast<long long>(found);
    }
    return positions;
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
                   [&](const ScatterSeries &s) {
                       std::visit(Overloaded{[&](const Span<int> &x) {
                                                 p.count = std::min(x.count, s.y.count);
                                                 if (p.count == 0)
                                                     return;
                                                 const auto [lo, hi] = intExtent(x.data, p.count);
                                                 include(p.x_extent, lo, hi);
                                             },
                                             [&](const std::vector<std::string> *x) {
                                                 p.count = std::min(x->size(), s.y.count);
                                                 p.positions =
                                                     matchLabels(*x, p.count, keys.labels);
                                             },
                                             [&](const std::vector<TimePoint> *x) {
                                                 p.count = std::min(x->size(), s.y.count);
                                                 p.positions = matchDates(*x, p.count, keys.dates);
                                             }},
                                  s.x);
                       for (long long position : p.positions)
                           if (position >= 0)
                               include(p.x_extent, static_cast<double>(position),
                                       static_cast<double>(position));
                   }},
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
