// The reductions of a series' values: the least and the greatest value of a
// run of indices, in lanes, and the pixel columns that gather runs of indices.
// The series kinds measure their extents through them. Kept inline: they run
// once per pixel column, inside the kinds' loops.
#pragma once

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>

#include "chart.h"

namespace mirovanta {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

inline bool finite(float v) {
    return std::fabs(v) <= FLT_MAX;
}

// The x positions of series indices in view.
struct IndexRange {
    long long first = 0, last = -1;
};

inline IndexRange visible(const PaneFrame &frame, size_t count) {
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
inline Extent extentOf(const float *low,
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

// The least and the greatest of values in lanes the compiler keeps in vector
// registers, without a branch: min and max of the same values are the same
// in any order. `take(lo, hi, i)` folds value i into one lane's extent.
template <typename T, size_t Lanes = kLanes, typename Take>
std::pair<T, T> extentInLanes(size_t count, T lo0, T hi0, Take take) {
    T lo[Lanes], hi[Lanes];
    std::fill(lo, lo + Lanes, lo0);
    std::fill(hi, hi + Lanes, hi0);
    size_t i = 0;
    for (; i + Lanes <= count; i += Lanes)
        for (size_t k = 0; k < Lanes; ++k)
            take(lo[k], hi[k], i + k);
    for (size_t k = 0; i < count; ++i, ++k)
        take(lo[k], hi[k], i);
    return {*std::min_element(lo, lo + Lanes), *std::max_element(hi, hi + Lanes)};
}

// The least and the greatest finite value of values[0, count) among those
// `counted(i)` takes, folded into lo and hi, in lanes without a branch.
template <typename Counted>
std::pair<float, float> finiteExtentWhere(const float *values, size_t count, float lo, float hi, Counted counted) {
    return extentInLanes<float>(count, lo, hi, [&](float &l, float &h, size_t i) {
        const bool take = counted(i) & finite(values[i]);
        l = take & (values[i] < l) ? values[i] : l;
        h = take & (values[i] > h) ? values[i] : h;
    });
}

// Folds the finite values of [begin, end) into lo and hi, given their extent.
inline void
finiteMinMax(const float *values, size_t begin, size_t end, const Extent &e, float &lo, float &hi) {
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
inline void foldFinite(const float *values, size_t begin, size_t end, float &lo, float &hi) {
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

// Whether no position of [begin, end) is less than the one before it. In
// stretches of 64 that the compiler runs in lanes (a sum, not a flag), so
// that positions out of order cost only their first stretch.
template <typename Positions> bool ascends(const Positions &x, size_t begin, size_t end) {
    for (size_t from = begin + 1; from < end; from += 64) {
        unsigned descents = 0;
        for (size_t i = from, to = std::min(end, from + 64); i < to; ++i)
            descents += x[i] < x[i - 1];
        if (descents != 0)
            return false;
    }
    return true;
}

// The least and the greatest of count > 0 int positions. Positions mostly
// come in order, and then a chunk's first and last are its extent: checking
// the order costs a comparison a position, in lanes, where SSE2 has no
// integer least or greatest to take them in.
inline std::pair<int, int> positionExtent(const int *x, size_t count) {
    int lo = x[0], hi = x[0];
    constexpr size_t kChunk = 4096;
    for (size_t begin = 0; begin < count; begin += kChunk) {
        const size_t end = std::min(count, begin + kChunk);
        if (ascends(x, begin, end)) {
            lo = std::min(lo, x[begin]);
            hi = std::max(hi, x[end - 1]);
            continue;
        }
        // 8 lanes: with 16, SSE2's registers spill (no integer min or max)
        const auto [l, h] = extentInLanes<int, 8>(end - begin, x[begin], x[begin], [&](int &a, int &b, size_t i) {
            a = x[begin + i] < a ? x[begin + i] : a;
            b = x[begin + i] > b ? x[begin + i] : b;
        });
        lo = std::min(lo, l);
        hi = std::max(hi, h);
    }
    return {lo, hi};
}

// The least and the greatest finite value of [begin, end), folded into lo
// and hi in chunks, so that a non-finite value sends only its own chunk down
// the exact path.
inline void foldFiniteChunks(const float *values, size_t begin, size_t end, float &lo, float &hi) {
    constexpr size_t kChunk = 4096;
    for (; begin < end; begin += kChunk)
        foldFinite(values, begin, std::min(end, begin + kChunk), lo, hi);
}

// The extent of the finite values in view.
inline void measureValues(const float *values, PreparedSeries &p, const PaneFrame &frame) {
    const IndexRange r = visible(frame, p.count);
    if (r.last < r.first)
        return;
    float lo = HUGE_VALF, hi = -HUGE_VALF;
    foldFiniteChunks(values, static_cast<size_t>(r.first), static_cast<size_t>(r.last) + 1, lo, hi);
    if (lo <= hi)
        include(p.y_extent, lo, hi);
}

} // namespace mirovanta
