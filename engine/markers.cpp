// Scatter series, from their x values to their pixels: sprite, bin, spread
// and paint (see markers.h for the whole picture).
#include "markers.h"
#include "extents.h"
#include "matching.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace mirovanta {

namespace {

const Rgba kScatter{31, 117, 179, 255};

// The x positions of a series, read without a variant check per marker:
// int x values are their positions; labels and dates were matched to theirs,
// -1 where nothing matched.
// `shown` says whether marker i has a position within [first, last] (the
// x view), compared in the positions' own type so that loops over int
// positions run in as many lanes as loops over floats.
struct IntPositions {
    IntPositions(const int *x, const XView &view)
        : x(x), first(clampToInt(view.first)), last(clampToInt(view.last)) {}
    bool shown(size_t i) const { return (x[i] >= first) & (x[i] <= last); }
    bool beyond(size_t i) const { return x[i] > last; } // right of the view
    int operator[](size_t i) const { return x[i]; }
    static int clampToInt(long long v) {
        return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    }
    const int *x;
    int first, last;
};
// Int positions when every one of them is in view: no test per marker.
struct AllIntPositions {
    explicit AllIntPositions(const int *x) : x(x) {}
    bool shown(size_t) const { return true; }
    bool beyond(size_t) const { return false; }
    int operator[](size_t i) const { return x[i]; }
    const int *x;
};

// Whether every position a series has lies in the view, as it does unless
// x limits cut it.
bool extentInView(const PreparedSeries &p, const XView &view) {
    return p.x_extent && p.x_extent->lo >= static_cast<double>(view.first) &&
           p.x_extent->hi <= static_cast<double>(view.last);
}

template <typename Fn>
void withPositions(const ScatterSeries &s, const PreparedSeries &p, const XView &view, Fn fn) {
    if (const auto *x = std::get_if<Span<int>>(&s.x)) {
        if (extentInView(p, view))
            fn(AllIntPositions(x->data));
        else
            fn(IntPositions(x->data, view));
        return;
    }
    // matched positions are int x that never show left of 0, where the -1
    // of a marker without a match lies
    XView matched = view;
    matched.first = std::max(view.first, 0LL);
    fn(IntPositions(p.positions.data(), matched));
}

// ---- the sprite: one marker's pixels ----

enum class Marker { Circle, TriangleUp, TriangleDown, Cross };

// The pixels [x0, x1) of row dy, counted from the pixel the centre lies in.
struct Run {
    int dy, x0, x1;
};

// The pixels of one marker of a given shape and size (in canvas pixels),
// row by row from the top, as the shape formulas give them for a marker
// centred on a pixel's centre. Sizes below 1.5 pixels are one pixel; larger
// ones are capped so that far-off edges stay within int.
class Sprite {
public:
    Sprite(Marker shape, double size) {
        if (!(size >= 1.5)) { // NaN too
            add(0, 0, 1);
            finish();
            return;
        }
        const double r = std::min(size, 1e5) / 2.0;
        const double thickness = std::max(1.0, std::min(size, 1e5) / 5.0);
        // The formulas round with `roundToPixel`, half away from zero, so they
        // are worked out around a centre far enough right and down that
        // every edge is positive, as on a canvas, and then moved to 0.
        constexpr int kOrigin = 1 << 18;
        const double c = kOrigin + 0.5;
        const int top = roundToPixel(c - r), bottom = std::max(top + 1, roundToPixel(c + r));
        for (int y = top; y < bottom; ++y) {
            const double dy = y + 0.5 - c; // from the centre to this row's middle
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
                const double t = thickness / 2.0, left = c - std::fabs(dy), right = c + std::fabs(dy);
                const int a0 = roundToPixel(left - t), a1 = roundToPixel(left + t);
                const int b0 = roundToPixel(right - t), b1 = roundToPixel(right + t);
                if (a1 >= b0) {
                    add(y - kOrigin, a0 - kOrigin, std::max(b1, a0 + 1) - kOrigin);
                } else {
                    add(y - kOrigin, a0 - kOrigin, std::max(a1, a0 + 1) - kOrigin);
                    add(y - kOrigin, b0 - kOrigin, std::max(b1, b0 + 1) - kOrigin);
                }
                continue;
            }
            }
            const int x0 = roundToPixel(c - half);
            add(y - kOrigin, x0 - kOrigin, std::max(x0 + 1, roundToPixel(c + half)) - kOrigin);
        }
        finish();
    }

    bool onePixel() const { return runs_.size() == 1 && top == 0 && bottom == 1 && left == 0 && right == 1; }
    // The runs of row dy, top <= dy < bottom (every such row has some).
    const Run *rowBegin(int dy) const { return runs_.data() + rowStart_[static_cast<size_t>(dy - top)]; }
    const Run *rowEnd(int dy) const { return runs_.data() + rowStart_[static_cast<size_t>(dy - top) + 1]; }

    // The rows [top, bottom) and columns [left, right) the runs cover, and
    // the longest run.
    int top = 0, bottom = 0, left = 0, right = 0, longest = 0;

private:
    void add(int dy, int x0, int x1) { runs_.push_back({dy, x0, x1}); }
    void finish() {
        top = runs_.front().dy;
        bottom = runs_.back().dy + 1;
        left = runs_.front().x0;
        right = runs_.front().x1;
        for (const Run &run : runs_) {
            left = std::min(left, run.x0);
            right = std::max(right, run.x1);
            longest = std::max(longest, run.x1 - run.x0);
        }
        rowStart_.assign(static_cast<size_t>(bottom - top) + 1, runs_.size());
        for (size_t i = runs_.size(); i-- > 0;)
            rowStart_[static_cast<size_t>(runs_[i].dy - top)] = i;
    }

    std::vector<Run> runs_;
    std::vector<size_t> rowStart_; // where each row's runs start in runs_
};

// ---- the bins: the centre pixels that can reach the clip ----

// A centre whose pixel lies outside this rectangle of the canvas puts no
// pixel of its sprite within the clip: the clip grown by the sprite's reach.
// Cell (gx, gy) is the centre pixel (x0 + gx, y0 + gy).
struct CentreGrid {
    CentreGrid(const Rect &clip, const Sprite &sprite)
        : x0(clip.x0 - sprite.right + 1), y0(clip.y0 - sprite.bottom + 1),
          width(clip.width() + sprite.right - sprite.left - 1),
          height(clip.height() + sprite.bottom - sprite.top - 1) {}
    int x0, y0, width, height;
};

// Calls add(cells, n) for the markers in blocks: the cell of each marker
// whose centre lies within the grid (gy * rowCells + gx), or `none` for one
// not shown or not within. The cells of a block are computed first, without
// a branch, so that the compiler runs that arithmetic in lanes; `add` then
// only files them.
//
// Series mostly come with their positions in order, many markers to a pixel
// column. A block whose positions ascend and span few columns is taken a
// column at a time: the column of a run of markers is worked out once, from
// the same arithmetic, and only their values are binned one by one.
template <typename Cell, typename Positions, typename Add>
void forEachCentre(const Positions &at,
                   const float *y,
                   size_t count,
                   const PaneFrame &f,
                   const CentreGrid &g,
                   Cell rowCells,
                   Cell none,
                   Add add) {
    // a centre's pixel column and row, each one multiply-add from its
    // position and its value, counted from the grid's corner
    const double first = static_cast<double>(f.x.first);
    const double xScale = f.slot, xOffset = f.rect.x0 + 0.5 * f.slot - g.x0;
    const double yScale = f.rect.height() / (f.y.hi - f.y.lo), yOffset = f.rect.y0 - g.y0;
    const double top = f.y.hi, width = g.width, height = g.height;
    const auto gxOf = [&](size_t i) { return (static_cast<double>(at[i]) - first) * xScale + xOffset; };
    const auto gyOf = [&](size_t i) { return (top - static_cast<double>(y[i])) * yScale + yOffset; };
    // The grid column of marker i, or -1 left of the view or of the grid,
    // or the grid's width right of them: never less for a later position, so
    // in ascending positions the markers of one column follow each other.
    const auto columnOf = [&](size_t i) {
        if (!at.shown(i))
            return at.beyond(i) ? g.width : -1;
        const double gx = gxOf(i);
        return gx < 0.0 ? -1 : gx < width ? static_cast<int>(gx) : g.width;
    };
    constexpr size_t kBlock = 512;
    Cell cells[kBlock];
    for (size_t begin = 0; begin < count; begin += kBlock) {
        const size_t n = std::min(kBlock, count - begin);
        if (ascends(at, begin, begin + n) && columnOf(begin + n - 1) - columnOf(begin) < static_cast<int>(n / 16)) {
            for (size_t k = 0; k < n;) {
                // the run [k, end) of markers in column `column`: galloping
                // then halving, since runs may be long
                const int column = columnOf(begin + k);
                size_t same = k, end = n; // same: last known in the run
                for (size_t step = 1; same + step < n; step *= 2) {
                    if (columnOf(begin + same + step) != column) {
                        end = same + step;
                        break;
                    }
                    same += step;
                }
                while (end - same > 1) {
                    const size_t mid = same + (end - same) / 2;
                    (columnOf(begin + mid) == column ? same : end) = mid;
                }
                if (column < 0 || column >= g.width) {
                    std::fill(cells + k, cells + end, none);
                } else {
                    const Cell gx = static_cast<Cell>(column);
                    for (size_t m = k; m < end; ++m) {
                        const double gy = gyOf(begin + m);
                        const bool in = (gy >= 0.0) & (gy < height);
                        const Cell row = static_cast<Cell>(static_cast<int>(in ? gy : 0.0));
                        cells[m] = in ? row * rowCells + gx : none;
                    }
                }
                k = end;
            }
        } else {
            for (size_t k = 0; k < n; ++k) {
                const size_t i = begin + k;
                const double gx = gxOf(i), gy = gyOf(i);
                // NaN and infinite values fail the comparisons
                const bool in = at.shown(i) & (gx >= 0.0) & (gx < width) & (gy >= 0.0) & (gy < height);
                const Cell column = static_cast<Cell>(static_cast<int>(in ? gx : 0.0));
                const Cell row = static_cast<Cell>(static_cast<int>(in ? gy : 0.0));
                cells[k] = in ? row * rowCells + column : none;
            }
        }
        add(cells, n);
    }
}

// ---- opaque markers: bits ----

// The cells of a grid row in memory are padded to an odd number of 64-byte
// cache lines. With an even number, and worst with a power of two (rows of
// 1024 bytes), the rows fall in a few of the cache's sets only, and markers
// scattered over a band of rows evict one another's lines: six times the
// cost of their stores, measured.
inline size_t oddLines(size_t lines) {
    return lines | 1;
}

// A bit per pixel along a row, in 64-bit words; rows `stride` words apart.
// As marked bytes (drawOpaque) a row is one line per word.
struct BitRows {
    BitRows(int width, int rows)
        : stride(oddLines(static_cast<size_t>(width + 63) / 64)),
          bits(stride * static_cast<size_t>(rows), 0) {}
    uint64_t *row(int y) { return bits.data() + static_cast<size_t>(y) * stride; }
    size_t stride;
    std::vector<uint64_t> bits;
};

// out[w] |= the 64 bits of src from bit 64 * w + shift, for w < words.
inline void orShifted(uint64_t *out, const uint64_t *src, size_t words, int shift) {
    src += shift >> 6;
    const int r = shift & 63;
    if (r == 0) {
        for (size_t w = 0; w < words; ++w)
            out[w] |= src[w];
        return;
    }
    for (size_t w = 0; w < words; ++w)
        out[w] |= (src[w] >> r) | (src[w + 1] << (64 - r));
}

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

// Paints the pixels of the clip whose bits are set, a run at a time.
void paintBits(Canvas &canvas, const Rect &clip, BitRows &covered, Rgba color) {
    const int width = clip.width();
    for (int y = 0; y < clip.height(); ++y) {
        const uint64_t *bits = covered.row(y);
        for (int x = nextBit(bits, 0, width, true); x < width;) {
            const int end = nextBit(bits, x, width, false);
            canvas.fillRect(clip.x0 + x, clip.y0 + y, clip.x0 + end, clip.y0 + y + 1, color);
            x = nextBit(bits, end, width, true);
        }
    }
}

// The pixels of the clip that some sprite covers around the occupied
// centres. A run [a, b) of sprite row dy puts pixel x of row py + dy under
// every centre in [x - b + 1, x - a + 1) of row py: that is the centre row's bits
// OR-ed over a window of b - a, read from an offset. Windows of a power of
// two come from doubling (bits | bits shifted by 1, by 2, by 4...); any other
// length is two overlapping windows of the power of two below it. So each
// sprite row costs two shifted ORs of the clip's width in words, for each
// occupied centre row: rows x sprite rows x words, whatever the markers.
void spreadBits(const Sprite &sprite, const Rect &clip, const CentreGrid &g, BitRows &centres,
                const std::vector<uint8_t> &occupied, BitRows &covered) {
    int levels = 1;
    while ((1 << levels) <= sprite.longest)
        ++levels;
    // window[k]: bit gx set when a centre lies within [gx, gx + 2^k). The
    // reads of a window run up to two words past the grid's width, and
    // doubling reads up to the longest run further: those words stay clear.
    const size_t words = centres.stride + 2;
    const size_t padded = words + static_cast<size_t>(sprite.longest >> 6) + 2;
    std::vector<std::vector<uint64_t>> window(static_cast<size_t>(levels),
                                              std::vector<uint64_t>(padded, 0));
    for (int gy = 0; gy < g.height; ++gy) {
        if (!occupied[static_cast<size_t>(gy)])
            continue;
        std::copy(centres.row(gy), centres.row(gy) + centres.stride, window[0].begin());
        for (size_t k = 1; k < window.size(); ++k) {
            std::copy(window[k - 1].begin(), window[k - 1].begin() + static_cast<long>(words),
                      window[k].begin());
            orShifted(window[k].data(), window[k - 1].data(), words, 1 << (k - 1));
        }
        const int py = g.y0 + gy;
        const int from = std::max(sprite.top, clip.y0 - py);
        const int to = std::min(sprite.bottom, clip.y1 - py);
        for (int dy = from; dy < to; ++dy) {
            uint64_t *out = covered.row(py + dy - clip.y0);
            for (const Run *run = sprite.rowBegin(dy); run != sprite.rowEnd(dy); ++run) {
                const int length = run->x1 - run->x0;
                int k = 0;
                while ((2 << k) <= length)
                    ++k;
                const int shift = sprite.right - run->x1;
                orShifted(out, window[static_cast<size_t>(k)].data(), covered.stride, shift);
                orShifted(out, window[static_cast<size_t>(k)].data(), covered.stride,
                          shift + length - (1 << k));
            }
        }
    }
}

template <typename ForEach>
void drawOpaque(const Sprite &sprite, const Rect &clip, const CentreGrid &g, Canvas &canvas, Rgba color,
                const ForEach &forEach) {
    // A byte per cell first, rows as long as those of bits, and one byte to
    // spare at the end for the markers not in: a plain store per marker,
    // where setting a bit would read the word first and make markers in one
    // word (all on one row, say) wait for each other.
    BitRows centres(g.width, g.height);
    const size_t rowBytes = centres.stride * 64, bytes = rowBytes * static_cast<size_t>(g.height);
    std::vector<uint8_t> marked(bytes + 1, 0);
    // in a local: a byte stored could alias the vector's own pointer
    uint8_t *const mark = marked.data();
    forEach(static_cast<uint32_t>(rowBytes), static_cast<uint32_t>(bytes), [mark](const uint32_t *cell, size_t n) {
        for (size_t k = 0; k < n; ++k)
            mark[cell[k]] = 1;
    });
    // eight bytes of 0 or 1 to eight bits: the multiply moves byte k's bit to
    // bit 56 + k, and no two partial products meet below bit 56
    std::vector<uint8_t> occupied(static_cast<size_t>(g.height), 0);
    for (int gy = 0; gy < g.height; ++gy) {
        const uint8_t *from = marked.data() + static_cast<size_t>(gy) * rowBytes;
        uint64_t *bits = centres.row(gy);
        uint64_t any = 0;
        for (size_t w = 0; w < centres.stride; ++w) {
            uint64_t word = 0;
            for (size_t b = 0; b < 8; ++b) {
                uint64_t eight;
                std::memcpy(&eight, from + 64 * w + 8 * b, 8);
                word |= ((eight * 0x0102040810204080u) >> 56) << (8 * b);
            }
            bits[w] = word;
            any |= word;
        }
        occupied[static_cast<size_t>(gy)] = any != 0;
    }
    if (sprite.onePixel()) { // the grid is the clip: the bins are the pixels
        paintBits(canvas, clip, centres, color);
        return;
    }
    BitRows covered(clip.width(), clip.height());
    spreadBits(sprite, clip, g, centres, occupied, covered);
    paintBits(canvas, clip, covered, color);
}

// ---- translucent markers: counts ----

// How many markers cover each pixel of the clip, from the number centred in
// each cell. A run [a, b) of sprite row dy adds to pixel x of row py + dy the
// markers centred in [x - b + 1, x - a + 1) of row py: a difference of two
// running sums of that row. Each sprite row costs at most the clip's width
// (the columns that the row's markers reach), for each occupied centre row.
// Counts add in unsigned arithmetic: a sum stays exact while the number of
// markers fits in 32 bits, whatever wraps between.
void spreadCounts(const Sprite &sprite, const Rect &clip, const CentreGrid &g, const std::vector<uint32_t> &centres,
                  size_t rowCells, std::vector<uint32_t> &covered) {
    const size_t width = static_cast<size_t>(clip.width());
    std::vector<uint32_t> sums(static_cast<size_t>(g.width) + 1); // sums[gx]: cells [0, gx)
    for (int gy = 0; gy < g.height; ++gy) {
        const uint32_t *row = centres.data() + static_cast<size_t>(gy) * rowCells;
        uint32_t any = 0;
        sums[0] = 0;
        for (size_t gx = 0; gx < static_cast<size_t>(g.width); ++gx) {
            sums[gx + 1] = sums[gx] + row[gx];
            any |= row[gx];
        }
        if (any == 0)
            continue;
        // the cells [occupiedBegin, occupiedEnd) of the row, from the first
        // occupied one to the last
        int occupiedBegin = 0, occupiedEnd = g.width;
        while (row[occupiedBegin] == 0)
            ++occupiedBegin;
        while (row[occupiedEnd - 1] == 0)
            --occupiedEnd;
        const int py = g.y0 + gy;
        const int from = std::max(sprite.top, clip.y0 - py);
        const int to = std::min(sprite.bottom, clip.y1 - py);
        for (int dy = from; dy < to; ++dy) {
            uint32_t *out = covered.data() + static_cast<size_t>(py + dy - clip.y0) * width;
            for (const Run *run = sprite.rowBegin(dy); run != sprite.rowEnd(dy); ++run) {
                // pixel x takes the cells [x + shift, x + shift + length)
                const int shift = sprite.right - run->x1, length = run->x1 - run->x0;
                const int begin = std::max(0, occupiedBegin - shift - length + 1);
                const int end = std::min(clip.width(), occupiedEnd - shift);
                const uint32_t *low = sums.data() + shift;
                const uint32_t *high = low + length;
                for (int x = begin; x < end; ++x)
                    out[x] += high[x] - low[x];
            }
        }
    }
}

template <typename ForEach>
void drawTranslucent(const Sprite &sprite, const Rect &clip, const CentreGrid &g, Canvas &canvas,
                     Rgba color, const ForEach &forEach) {
    // 16 counts to a cache line; one cell to spare at the end, for the
    // markers not in
    const size_t rowCells = 16 * oddLines((static_cast<size_t>(g.width) + 15) / 16);
    const size_t cells = rowCells * static_cast<size_t>(g.height);
    std::vector<uint32_t> centres(cells + 1, 0);
    uint32_t *const count = centres.data();
    forEach(static_cast<uint32_t>(rowCells), static_cast<uint32_t>(cells), [count](const uint32_t *cell, size_t n) {
        for (size_t k = 0; k < n; ++k)
            ++count[cell[k]];
    });
    if (sprite.onePixel()) { // the grid is the clip: the bins are the pixels
        canvas.blendTimes(clip, centres.data(), rowCells, color);
        return;
    }
    std::vector<uint32_t> covered(static_cast<size_t>(clip.width()) * static_cast<size_t>(clip.height()), 0);
    spreadCounts(sprite, clip, g, centres, rowCells, covered);
    canvas.blendTimes(clip, covered.data(), static_cast<size_t>(clip.width()), color);
}

// ---- markers larger than the clip ----

// A grid grown by a sprite much larger than the clip would be far larger
// than the frame. Such markers are instead collected a bounded batch at a
// time, sorted so that duplicates become one with their number, and each
// distinct centre adds its number over its runs within the clip as two
// steps of a running sum: a marker costs at most the clip's rows. Opaque
// and translucent alike end as counts.
template <typename ForEach>
void drawLarge(const Sprite &sprite, const Rect &clip, const CentreGrid &g, Canvas &canvas, Rgba color,
               const ForEach &forEach) {
    const size_t width = static_cast<size_t>(clip.width());
    std::vector<uint32_t> steps((width + 1) * static_cast<size_t>(clip.height()), 0);
    std::vector<uint64_t> batch; // the cell of each marker: its row in the high half
    const size_t batchSize = std::max<size_t>(width * static_cast<size_t>(clip.height()) / 2, 4096);
    batch.reserve(batchSize);
    struct Centre {
        int x, y;
        uint32_t times;
    };
    std::vector<Centre> distinct;
    // Row by row, so that each row's steps stay at hand while every centre
    // adds to them.
    const auto stamp = [&] {
        std::sort(batch.begin(), batch.end());
        distinct.clear();
        for (size_t i = 0; i < batch.size();) {
            size_t j = i + 1;
            while (j < batch.size() && batch[j] == batch[i])
                ++j;
            distinct.push_back({g.x0 + static_cast<int>(batch[i] & 0xffffffffu),
                                g.y0 + static_cast<int>(batch[i] >> 32), static_cast<uint32_t>(j - i)});
            i = j;
        }
        batch.clear();
        for (int y = clip.y0; y < clip.y1; ++y) {
            uint32_t *row = steps.data() + static_cast<size_t>(y - clip.y0) * (width + 1);
            for (const Centre &c : distinct) {
                const int dy = y - c.y;
                if (dy < sprite.top || dy >= sprite.bottom)
                    continue;
                for (const Run *run = sprite.rowBegin(dy); run != sprite.rowEnd(dy); ++run) {
                    const int x0 = std::max(clip.x0, c.x + run->x0), x1 = std::min(clip.x1, c.x + run->x1);
                    if (x0 < x1) {
                        row[x0 - clip.x0] += c.times;
                        row[x1 - clip.x0] -= c.times;
                    }
                }
            }
        }
    };
    constexpr uint64_t kNone = ~uint64_t{0};
    forEach(uint64_t{1} << 32, kNone, [&](const uint64_t *cells, size_t n) {
        for (size_t k = 0; k < n; ++k) {
            if (cells[k] == kNone)
                continue;
            batch.push_back(cells[k]);
            if (batch.size() == batchSize)
                stamp();
        }
    });
    stamp();
    // the running sums, in place: each row's counts in its first `width`
    for (int y = 0; y < clip.height(); ++y) {
        uint32_t *row = steps.data() + static_cast<size_t>(y) * (width + 1);
        for (size_t x = 1; x < width; ++x)
            row[x] += row[x - 1];
    }
    if (color.a < 255) {
        canvas.blendTimes(clip, steps.data(), width + 1, color);
        return;
    }
    // an opaque colour: each covered pixel once, a run at a time
    for (int y = 0; y < clip.height(); ++y) {
        const uint32_t *row = steps.data() + static_cast<size_t>(y) * (width + 1);
        for (size_t x = 0; x < width;) {
            const size_t from = x;
            while (x < width && (row[x] != 0) == (row[from] != 0))
                ++x;
            if (row[from] != 0)
                canvas.fillRect(clip.x0 + static_cast<int>(from), clip.y0 + y, clip.x0 + static_cast<int>(x),
                                clip.y0 + y + 1, color);
        }
    }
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

} // namespace

void locateScatter(const ScatterSeries &s, const XKeys &keys, PreparedSeries &p) {
    if (const auto *x = std::get_if<Span<int>>(&s.x)) {
        p.count = std::min(x->count, s.y.count);
        if (p.count == 0)
            return;
        const auto [first, last] = positionExtent(x->data, p.count);
        include(p.x_extent, first, last);
        // When the view takes in every position, as it does unless x limits
        // cut it, these are the values the series shows: one pass fewer.
        float lo = HUGE_VALF, hi = -HUGE_VALF;
        foldFiniteChunks(s.y.data, 0, p.count, lo, hi);
        if (lo <= hi)
            p.y_finite = Range{lo, hi};
        return;
    }
    Matches matches;
    if (const auto *labels = std::get_if<const std::vector<std::string> *>(&s.x)) {
        p.count = std::min((*labels)->size(), s.y.count);
        matches = matchLabels(**labels, s.y.data, p.count, keys.labels);
    } else {
        const auto *dates = std::get<const std::vector<TimePoint> *>(s.x);
        p.count = std::min(dates->size(), s.y.count);
        matches = matchDates(*dates, s.y.data, p.count, keys.dates);
    }
    p.positions = std::move(matches.positions);
    p.x_extent = matches.extent;
    p.y_finite = matches.y_finite;
}

void measureScatter(const ScatterSeries &s, PreparedSeries &p, const PaneFrame &frame) {
    const XView &view = frame.x;
    if (extentInView(p, view)) {
        p.y_extent = p.y_finite;
        return;
    }
    const float *y = s.y.data;
    withPositions(s, p, view, [&](const auto &at) {
        const auto [lo, hi] =
            finiteExtentWhere(y, p.count, HUGE_VALF, -HUGE_VALF, [&](size_t i) { return at.shown(i); });
        if (lo <= hi)
            include(p.y_extent, lo, hi);
    });
}

void drawScatter(const ScatterSeries &s,
                 const PreparedSeries &p,
                 const PaneFrame &frame,
                 Canvas &canvas) {
    const ScatterSettings &st = s.settings;
    const Rgba color = toRgba(st.color, kScatter);
    const Rect clip = canvas.clip();
    if (color.a == 0 || clip.empty())
        return;
    // a fixed size is a share of the pane's height, a free size is in pixels
    const double size = st.fixed_size ? st.marker_size_fixed * frame.rect.height()
                                      : st.marker_size_free * frame.scale;
    const Sprite sprite(markerOf(st.shape), size);
    const CentreGrid grid(clip, sprite);
    withPositions(s, p, frame.x, [&](const auto &at) {
        const auto forEach = [&](auto rowCells, auto none, auto add) {
            forEachCentre(at, s.y.data, p.count, frame, grid, rowCells, none, add);
        };
        // The grid in memory stays within a few times the clip's pixels;
        // markers that would make it larger are larger than the clip.
        const double cells = static_cast<double>(grid.width) * grid.height;
        if (cells > 4.0 * clip.width() * clip.height() + 65536.0)
            drawLarge(sprite, clip, grid, canvas, color, forEach);
        else if (color.a == 255)
            drawOpaque(sprite, clip, grid, canvas, color, forEach);
        else
            drawTranslucent(sprite, clip, grid, canvas, color, forEach);
    });
}

} // namespace mirovanta
