#include "canvas.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mirovanta {

namespace {

uint8_t toByte(float component) {
    if (!(component > 0.0f)) // NaN too
        return 0;
    if (component >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::lround(component * 255.0f));
}

// x / 255 rounded, for x in 0..255*255
inline uint32_t div255(uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Whether the factor x factor pixels from p (rows `stride` bytes apart) are
// all alike.
bool uniformBlock(const uint8_t *p, size_t stride, int factor) {
    uint32_t first;
    std::memcpy(&first, p, 4);
    uint32_t differ = 0;
    for (int sy = 0; sy < factor; ++sy, p += stride) {
        for (int sx = 0; sx < factor; ++sx) {
            uint32_t v;
            std::memcpy(&v, p + 4 * sx, 4);
            differ |= v ^ first;
        }
    }
    return differ == 0;
}

} // namespace

Stroke strokeOf(double width) {
    if (width >= 1.0)
        return {std::min(toPixel(width), 1 << 16), 1.0};
    return {1, width > 0.0 ? width : 0.0};
}

Rgba toRgba(const std::vector<float> &c, Rgba fallback) {
    if (c.size() < 3)
        return fallback;
    return {toByte(c[0]), toByte(c[1]), toByte(c[2]), c.size() >= 4 ? toByte(c[3]) : uint8_t{255}};
}

Rgba withCoverage(Rgba color, double coverage) {
    if (coverage >= 1.0)
        return color;
    if (!(coverage > 0.0))
        return {color.r, color.g, color.b, 0};
    color.a = static_cast<uint8_t>(std::lround(color.a * coverage));
    return color;
}

Canvas::Canvas(Rect area, Rgba fill) : area_(area), clip_(area) {
    const size_t count = static_cast<size_t>(area.width()) * static_cast<size_t>(area.height());
    if (fill.r == fill.g && fill.g == fill.b && fill.b == fill.a) { // white, say: one pass
        pixels_.assign(count * 4, fill.r);
        return;
    }
    // One pass over the memory: a block of the pattern appended again and
    // again, where resizing first would write every byte twice.
    constexpr size_t kBlockPixels = 1024;
    uint8_t block[kBlockPixels * 4];
    for (size_t i = 0; i < kBlockPixels; ++i)
        std::memcpy(block + 4 * i, &fill, 4);
    pixels_.reserve(count * 4);
    for (size_t left = count; left > 0;) {
        const size_t n = std::min(left, kBlockPixels);
        pixels_.insert(pixels_.end(), block, block + 4 * n);
        left -= n;
    }
}

namespace {

// Blending one colour over pixels.
struct Blend {
    explicit Blend(Rgba c) : a(c.a), keep(255u - c.a), r(c.r * a), g(c.g * a), b(c.b * a) {}
    void over(uint8_t *p) const {
        p[0] = static_cast<uint8_t>(div255(r + p[0] * keep));
        p[1] = static_cast<uint8_t>(div255(g + p[1] * keep));
        p[2] = static_cast<uint8_t>(div255(b + p[2] * keep));
        p[3] = static_cast<uint8_t>(a + div255(p[3] * keep));
    }
    uint32_t a, keep, r, g, b;
};

// A pixel blended `times` times over with one colour. Rounding makes that no
// single blend, so the results are kept for the last pixel value met: a run
// of equal pixels, as a pane's background is, costs one look-up a pixel.
class RepeatedBlend {
public:
    explicit RepeatedBlend(Rgba color) : blend_(color) {}
    void over(uint8_t *p, int times) {
        uint32_t value;
        std::memcpy(&value, p, 4);
        if (results_.empty() || value != results_.front())
            results_.assign(1, value);
        while (results_.size() <= static_cast<size_t>(times)) {
            uint32_t next = results_.back();
            blend_.over(reinterpret_cast<uint8_t *>(&next));
            results_.push_back(next);
        }
        std::memcpy(p, &results_[static_cast<size_t>(times)], 4);
    }

private:
    Blend blend_;
    std::vector<uint32_t> results_; // the pixel blended 0, 1, 2, ... times
};

} // namespace

uint8_t *Canvas::pixelAt(int x, int y) {
    const size_t stride = static_cast<size_t>(area_.width()) * 4;
    return pixels_.data() + static_cast<size_t>(y - area_.y0) * stride +
           static_cast<size_t>(x - area_.x0) * 4;
}

void Canvas::fillRect(int x0, int y0, int x1, int y1, Rgba color) {
    if (color.a == 0)
        return;
    const Rect r = Rect{x0, y0, x1, y1}.intersect(clip_);
    if (r.empty())
        return;
    const size_t stride = static_cast<size_t>(area_.width()) * 4;
    uint8_t *row = pixels_.data() + static_cast<size_t>(r.y0 - area_.y0) * stride +
                   static_cast<size_t>(r.x0 - area_.x0) * 4;
    if (color.a == 255) { // most fills: opaque, often one pixel wide
        uint32_t pattern;
        std::memcpy(&pattern, &color, 4);
        const int width = r.width();
        for (int y = r.y0; y < r.y1; ++y, row += stride)
            for (int x = 0; x < width; ++x)
                std::memcpy(row + 4 * x, &pattern, 4);
        return;
    }
    // The pixels under a translucent fill are mostly alike (the background, a
    // grid line), so most of them take the result kept for the last one.
    RepeatedBlend blend(color);
    const int width = r.width();
    for (int y = r.y0; y < r.y1; ++y, row += stride)
        for (int x = 0; x < width; ++x)
            blend.over(row + 4 * x, 1);
}

std::vector<int>
Canvas::depths(const std::vector<double> &at, int pixels, int from, int to) const {
    std::vector<int> steps(static_cast<size_t>(to - from) + 1, 0);
    for (double a : at) {
        const int start = toPixel(a - pixels / 2.0);
        const int lo = std::max(start, from), hi = std::min(start + pixels, to);
        if (lo < hi) {
            ++steps[static_cast<size_t>(lo - from)];
            --steps[static_cast<size_t>(hi - from)];
        }
    }
    for (size_t i = 1; i < steps.size(); ++i)
        steps[i] += steps[i - 1];
    return steps;
}

void Canvas::strokeRows(const std::vector<double> &at, int x0, int x1, double width, Rgba color) {
    if (!(width > 0.0))
        return;
    const auto [pixels, coverage] = strokeOf(width);
    const Rgba c = withCoverage(color, coverage);
    const Rect run = Rect{x0, clip_.y0, x1, clip_.y1}.intersect(clip_);
    if (c.a == 0 || run.empty())
        return;
    const std::vector<int> depth = depths(at, pixels, run.y0, run.y1);
    RepeatedBlend blend(c);
    for (int y = run.y0; y < run.y1; ++y) {
        const int times = depth[static_cast<size_t>(y - run.y0)];
        if (times == 0)
            continue;
        if (c.a == 255) {
            fillRow(y, run.x0, run.x1, c);
            continue;
        }
        uint8_t *p = pixelAt(run.x0, y);
        for (int x = run.x0; x < run.x1; ++x, p += 4)
            blend.over(p, times);
    }
}

void Canvas::strokeColumns(const std::vector<double> &at, int y0, int y1, double width, Rgba color) {
    if (!(width > 0.0))
        return;
    const auto [pixels, coverage] = strokeOf(width);
    const Rgba c = withCoverage(color, coverage);
    const Rect run = Rect{clip_.x0, y0, clip_.x1, y1}.intersect(clip_);
    if (c.a == 0 || run.empty())
        return;
    const std::vector<int> depth = depths(at, pixels, run.x0, run.x1);
    // The columns that lines cover, as runs of one depth: a row visits only
    // those, so a few thin lines cost their own pixels, not the pane's.
    struct Covered {
        int x0, x1, times;
    };
    std::vector<Covered> covered;
    for (int x = run.x0; x < run.x1; ++x) {
        const int times = depth[static_cast<size_t>(x - run.x0)];
        if (times == 0)
            continue;
        if (!covered.empty() && covered.back().x1 == x && covered.back().times == times)
            ++covered.back().x1;
        else
            covered.push_back({x, x + 1, times});
    }
    RepeatedBlend blend(c);
    for (int y = run.y0; y < run.y1; ++y) {
        for (const Covered &span : covered) {
            if (c.a == 255) {
                fillRow(y, span.x0, span.x1, c);
                continue;
            }
            uint8_t *p = pixelAt(span.x0, y);
            for (int x = span.x0; x < span.x1; ++x, p += 4)
                blend.over(p, span.times);
        }
    }
}

namespace {

// Calls fn(y, x0, x1) for each run of pixels [x0, x1) on row y that a marker
// covers, over the rows of `clip` (and for a one-pixel marker its pixel).
template <typename Fn>
void markerRuns(Marker shape, const MarkerGeometry &m, double cx, double cy, const Rect &clip, Fn fn) {
    if (!std::isfinite(cx) || !std::isfinite(cy))
        return;
    if (m.pixel) {
        const int x = toPixel(std::floor(cx));
        fn(toPixel(std::floor(cy)), x, x + 1);
        return;
    }
    const double r = m.r;
    const int top = m.top(cy), bottom = m.bottom(cy);
    for (int y = std::max(top, clip.y0); y < std::min(bottom, clip.y1); ++y) {
        const double dy = y + 0.5 - cy; // from the centre to this row's middle
        double half = 0.0;
        switch (shape) {
        case Marker::Circle:
            half = std::sqrt(std::max(0.0, r * r - dy * dy));
            break;
        case Marker::TriangleUp:
            half = (dy + r) / 2.0;
            break;
        case Marker::TriangleDown:
            half = (r - dy) / 2.0;
            break;
        case Marker::Cross: {
            // two diagonals: one run each, or one run where they meet
            const double t = m.thickness / 2.0, left = cx - std::fabs(dy), right = cx + std::fabs(dy);
            const int a0 = toPixel(left - t), a1 = toPixel(left + t);
            const int b0 = toPixel(right - t), b1 = toPixel(right + t);
            if (a1 >= b0) {
                fn(y, a0, std::max(b1, a0 + 1));
            } else {
                fn(y, a0, std::max(a1, a0 + 1));
                fn(y, b0, std::max(b1, b0 + 1));
            }
            continue;
        }
        }
        const int x0 = toPixel(cx - half);
        fn(y, x0, std::max(x0 + 1, toPixel(cx + half)));
    }
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "marker batches read the bits of a row a byte at a time");

// `toPixel` of four values that are none of them NaN, without a branch, and
// whether any of them lies within a billionth of a pixel of a half pixel,
// where values computed a little differently could round differently.
inline bool roundedEnds(double v0, double v1, double v2, double v3, int (&out)[4]) {
#if defined(__SSE2__)
    int near = 0;
    // two lanes at a time: clamp, truncate, and step away from zero where
    // the rest is a half or more
    const auto two = [&near](double lo, double hi) {
        const __m128d v = _mm_min_pd(_mm_max_pd(_mm_set_pd(hi, lo), _mm_set1_pd(-1e9)), _mm_set1_pd(1e9));
        const __m128i i = _mm_cvttpd_epi32(v);
        const __m128d rest = _mm_sub_pd(v, _mm_cvtepi32_pd(i));
        const __m128d up = _mm_cmpge_pd(rest, _mm_set1_pd(0.5));
        const __m128d down = _mm_cmple_pd(rest, _mm_set1_pd(-0.5));
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
        const __m128d offHalf = _mm_and_pd(_mm_sub_pd(_mm_and_pd(rest, magnitude), _mm_set1_pd(0.5)), magnitude);
        near |= _mm_movemask_pd(_mm_cmple_pd(offHalf, _mm_set1_pd(1e-9)));
        // lanes of all ones are -1 as integers
        const __m128i upi = _mm_shuffle_epi32(_mm_castpd_si128(up), _MM_SHUFFLE(3, 3, 2, 0));
        const __m128i downi = _mm_shuffle_epi32(_mm_castpd_si128(down), _MM_SHUFFLE(3, 3, 2, 0));
        return _mm_add_epi32(_mm_sub_epi32(i, upi), downi);
    };
    const __m128i left = two(v0, v1), right = two(v2, v3);
    out[0] = _mm_cvtsi128_si32(left);
    out[1] = _mm_cvtsi128_si32(_mm_shuffle_epi32(left, 1));
    out[2] = _mm_cvtsi128_si32(right);
    out[3] = _mm_cvtsi128_si32(_mm_shuffle_epi32(right, 1));
    return near != 0;
#else
    const double v[4] = {v0, v1, v2, v3};
    bool near = false;
    for (int k = 0; k < 4; ++k) {
        out[k] = toPixel(v[k]);
        const double clamped = std::min(std::max(v[k], -1e9), 1e9);
        const double rest = clamped - static_cast<double>(static_cast<int>(clamped));
        near |= std::fabs(std::fabs(rest) - 0.5) <= 1e-9;
    }
    return near;
#endif
}

// ORs `bits` into the 8 bytes from `at` (the bits of a bitmap row run in
// little-endian words, so any 8 bytes of it are 64 of its pixels).
inline void orBytes(uint8_t *at, uint64_t bits) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    word |= bits;
    std::memcpy(at, &word, 8);
}

// The bits [from, to) of a 64-bit word, 0 <= from <= to <= 64.
inline uint64_t spanBits(int from, int to) {
    const uint64_t upTo = to >= 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
    return upTo & (~uint64_t{0} << (from & 63)) & (from < to ? ~uint64_t{0} : 0);
}

// The bits of a row's pixels [from, to], counted from the clip's left edge.
struct BitSpan {
    BitSpan(int from, int to)
        : first(from >> 6), last(to >> 6), head(~uint64_t{0} << (from & 63)),
          tail(~uint64_t{0} >> (63 - (to & 63))) {}
    bool allSet(const uint64_t *row) const {
        if (first == last)
            return (row[first] & head & tail) == (head & tail);
        if ((row[first] & head) != head || (row[last] & tail) != tail)
            return false;
        for (int i = first + 1; i < last; ++i)
            if (row[i] != ~uint64_t{0})
                return false;
        return true;
    }
    void set(uint64_t *row) const {
        if (first == last) {
            row[first] |= head & tail;
            return;
        }
        row[first] |= head;
        row[last] |= tail;
        for (int i = first + 1; i < last; ++i)
            row[i] = ~uint64_t{0};
    }
    int first, last;
    uint64_t head, tail;
};

// The first pixel at or after `from` in a row of `width` whose bit is `set`,
// or `width` when there is none.
int nextBit(const uint64_t *row, int from, int width, bool set) {
    if (from >= width)
        return width;
    int word = from >> 6;
    uint64_t bits = (set ? row[word] : ~row[word]) & (~uint64_t{0} << (from & 63));
    while (bits == 0) {
        if (++word > (width - 1) >> 6)
            return width;
        bits = set ? row[word] : ~row[word];
    }
    return std::min(width, (word << 6) + __builtin_ctzll(bits));
}

} // namespace

void Canvas::marker(Marker shape, double cx, double cy, double size, Rgba color) {
    markerRuns(shape, MarkerGeometry(size), cx, cy, clip_,
               [&](int y, int x0, int x1) { fillRow(y, x0, x1, color); });
}

namespace {

// The shift of a row of cells that holds the cells 0 to last: a power of
// two, so that a cell's column and row are a mask and a shift away.
int rowShiftFor(int last) {
    int shift = 0;
    while ((1 << shift) <= last)
        ++shift;
    return shift;
}

} // namespace

MarkerBatch::MarkerBatch(Canvas &canvas, Marker shape, double size, Rgba color)
    : canvas_(canvas), clip_(canvas.clip()), shape_(shape), geometry_(size),
      // no run of a marker reaches further from its centre than this; the
      // rounding of its ends is covered by a pixel more on either side
      reach_(shape == Marker::Cross ? geometry_.r + geometry_.thickness / 2.0 : geometry_.r),
      color_(color),
      words_(static_cast<size_t>(clip_.width()) / 64 + 2),
      painted_(words_ * static_cast<size_t>(clip_.height()), 0),
      grid_{clip_, rowShiftFor(clip_.width() >> kCellShift), 0, geometry_.pixel},
      hiddenCell_(((static_cast<uint32_t>(clip_.height() >> kCellShift) + 1) << grid_.rowShift) + 1),
      settled_(hiddenCell_ + 4, 0), paintedRows_(hiddenCell_ - 1, 0) {
    grid_.unsettled = hiddenCell_ - 1;
    settled_[hiddenCell_] = 1;
    // a cell's box is that of its column by that of its row
    constexpr int kSide = 1 << kCellShift;
    for (uint32_t column = 0; column < (1u << grid_.rowShift); ++column) {
        const int x = clip_.x0 + static_cast<int>(column) * kSide;
        const Rect box = boxAround(x, clip_.y0, x + kSide, clip_.y0);
        cellColumns_.push_back({box.x0, box.x1});
    }
    for (uint32_t row = 0; row < grid_.unsettled >> grid_.rowShift; ++row) {
        const int y = clip_.y0 + static_cast<int>(row) * kSide;
        cellRows_.push_back({geometry_.top(y), geometry_.bottom(y + kSide)});
    }
}

void MarkerBatch::draw(uint32_t cell, double cx, double cy) {
    const MarkerGeometry &m = geometry_;
    if (m.pixel) { // its pixel, floor(cx) and floor(cy), lies within the clip or not at all
        if (!grid_.contains(cx, cy))
            return;
        const int x = static_cast<int>(cx) - clip_.x0;
        BitSpan(x, x).set(row(static_cast<int>(cy)));
        return;
    }
    if (cell < grid_.unsettled) {
        // Markers in a cloud share their cells: once the box of every marker
        // centred in a cell is marked, its markers cost one look-up.
        const Span &columns = cellColumns_[cell & ((1u << grid_.rowShift) - 1)];
        const Span &rows = cellRows_[cell >> grid_.rowShift];
        if (allPainted(Rect{columns.from, rows.from, columns.to, rows.to}, paintedRows_[cell])) {
            settled_[cell] = 1;
            return;
        }
    }
    if (shape_ == Marker::Cross) {
        if (std::isfinite(cx) && std::isfinite(cy))
            markCross(cx, cy);
        return;
    }
    markerRuns(shape_, m, cx, cy, clip_, [&](int y, int x0, int x1) {
        if (y >= clip_.y0 && y < clip_.y1)
            markRun(y, x0, x1);
    });
}

// The runs `markerRuns` gives a cross, in fewer steps: a cloud of crosses
// spends most of its time here, on markers at its sparse edge.
void MarkerBatch::markCross(double cx, double cy) {
    const double t = geometry_.thickness / 2.0;
    const int top = std::max(geometry_.top(cy), clip_.y0);
    const int bottom = std::min(geometry_.bottom(cy), clip_.y1);
    if (top >= bottom)
        return;
    // Each row rounded as `markerRuns` rounds it: two runs from the ends of
    // the diagonals, or where they meet one run from the left one's start.
    const auto roundEachRow = [&] {
        for (int y = top; y < bottom; ++y) {
            const double dy = y + 0.5 - cy;
            const double left = cx - std::fabs(dy), right = cx + std::fabs(dy);
            int e[4];
            roundedEnds(left - t, left + t, right - t, right + t, e);
            const bool meet = e[1] >= e[2];
            markRuns(y, e[0], std::max(meet ? e[3] : e[1], e[0] + 1), meet ? e[0] : e[2],
                     meet ? e[0] : std::max(e[3], e[2] + 1));
        }
    };
    // Most crosses lie within the clip's columns (those of `boxAround`) and
    // span fewer than 57 pixels: each of their rows is one read and write
    // of the same 8 bytes.
    const int x0 = toPixel(cx - reach_) - 1, x1 = toPixel(cx + reach_) + 2;
    if (x0 < clip_.x0 || x1 > clip_.x1 || x1 - x0 > 57) {
        roundEachRow();
        return;
    }
    // Above the centre the diagonals close in by a pixel a row, below it
    // they part by one. Unless an end of a run on the first row of a side
    // lies so near a half pixel that rounding could tip it, every end on
    // that side is then that end stepped by a pixel a row: each run is at
    // least a pixel long, and where the runs meet, the one run `markerRuns`
    // gives is just their union. So each diagonal's bits shift by one a row.
    // The first row whose middle is not above the centre (which lies within
    // a marker's reach of the clip's rows) starts the lower side.
    int split = std::min(std::max(static_cast<int>(cy), top), bottom);
    while (split > top && split - 1 + 0.5 - cy >= 0.0)
        --split;
    while (split < bottom && split + 0.5 - cy < 0.0)
        ++split;
    const double above = std::fabs(top + 0.5 - cy), below = std::fabs(split + 0.5 - cy);
    int a[4], b[4];
    if (roundedEnds(cx - above - t, cx - above + t, cx + above - t, cx + above + t, a) |
        roundedEnds(cx - below - t, cx - below + t, cx + below - t, cx + below + t, b)) {
        roundEachRow();
        return;
    }
    const int base = (x0 - clip_.x0) & ~7, from = clip_.x0 + base;
    uint64_t left = spanBits(a[0] - from, a[1] - from), right = spanBits(a[2] - from, a[3] - from);
    const uint64_t leftBelow = spanBits(b[0] - from, b[1] - from);
    const uint64_t rightBelow = spanBits(b[2] - from, b[3] - from);
    uint8_t *bytes = reinterpret_cast<uint8_t *>(row(top)) + (base >> 3);
    for (int y = top; y < bottom; ++y, bytes += words_ * 8) {
        left = y == split ? leftBelow : left;
        right = y == split ? rightBelow : right;
        orBytes(bytes, left | right);
        left = y < split ? left << 1 : left >> 1;
        right = y < split ? right >> 1 : right << 1;
    }
}

void MarkerBatch::markRun(int y, int x0, int x1) {
    x0 = std::max(x0, clip_.x0);
    x1 = std::min(x1, clip_.x1);
    if (x0 < x1)
        BitSpan(x0 - clip_.x0, x1 - 1 - clip_.x0).set(row(y));
}

void MarkerBatch::markRuns(int y, int a0, int a1, int b0, int b1) {
    const auto within = [this](int x) { return std::min(std::max(x, clip_.x0), clip_.x1) - clip_.x0; };
    a0 = within(a0), a1 = within(a1), b0 = within(b0), b1 = within(b1);
    // both runs within 64 bits from the byte of the first: one read and
    // one write of those bytes
    const int base = a0 & ~7;
    if (std::max(a1, b1) - base <= 64 && b0 >= a0) {
        orBytes(reinterpret_cast<uint8_t *>(row(y)) + (base >> 3),
                spanBits(a0 - base, a1 - base) | spanBits(b0 - base, b1 - base));
        return;
    }
    if (a0 < a1)
        BitSpan(a0, a1 - 1).set(row(y));
    if (b0 < b1)
        BitSpan(b0, b1 - 1).set(row(y));
}

void MarkerBatch::paint() {
    const int width = clip_.width();
    for (int y = clip_.y0; y < clip_.y1; ++y) {
        const uint64_t *bits = row(y);
        for (int x = nextBit(bits, 0, width, true); x < width;) {
            const int end = nextBit(bits, x, width, false);
            canvas_.fillRect(clip_.x0 + x, y, clip_.x0 + end, y + 1, color_);
            x = nextBit(bits, end, width, true);
        }
    }
}

Rect MarkerBatch::boxAround(double x0, double y0, double x1, double y1) const {
    return Rect{toPixel(x0 - reach_) - 1, geometry_.top(y0), toPixel(x1 + reach_) + 2,
                geometry_.bottom(y1)};
}

bool MarkerBatch::allPainted(Rect box, uint8_t &known) {
    box = box.intersect(clip_);
    if (box.empty())
        return true;
    const BitSpan bits(box.x0 - clip_.x0, box.x1 - 1 - clip_.x0);
    for (int y = box.y0 + known; y < box.y1; ++y) {
        if (!bits.allSet(row(y))) {
            known = static_cast<uint8_t>(std::min(y - box.y0, 255));
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> Canvas::takePixels(int factor) {
    if (factor <= 1)
        return std::move(pixels_);
    const int w = area_.width() / factor, h = area_.height() / factor;
    const size_t stride = static_cast<size_t>(area_.width()) * 4;
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const uint32_t samples = static_cast<uint32_t>(factor * factor);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t *o = out.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4;
            // Most blocks are one colour (the background, the inside of a
            // fill), and the average below gives such a block's own pixel
            // back, or nothing when it is transparent: skip the divisions.
            const uint8_t *first = pixels_.data() + static_cast<size_t>(y * factor) * stride +
                                   static_cast<size_t>(x * factor) * 4;
            if (uniformBlock(first, stride, factor)) {
                if (first[3] != 0)
                    std::memcpy(o, first, 4);
                continue;
            }
            // average of colour weighted by alpha, so a transparent sample adds no colour
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < factor; ++sy) {
                const uint8_t *p = pixels_.data() + static_cast<size_t>(y * factor + sy) * stride +
                                   static_cast<size_t>(x * factor) * 4;
                for (int sx = 0; sx < factor; ++sx, p += 4) {
                    a += p[3];
                    r += p[0] * p[3];
                    g += p[1] * p[3];
                    b += p[2] * p[3];
                }
            }
            if (a > 0) {
                o[0] = static_cast<uint8_t>((r + a / 2) / a);
                o[1] = static_cast<uint8_t>((g + a / 2) / a);
                o[2] = static_cast<uint8_t>((b + a / 2) / a);
            }
            o[3] = static_cast<uint8_t>((a + samples / 2) / samples);
        }
    }
    return out;
}

} // namespace mirovanta
