// The types the layout, the series and the renderer share for one frame:
// which x positions are in view, where a pane's values land on the canvas and
// each series' extents (gathered per pixel column when positions are narrower
// than a pixel).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "state.h"

namespace mirovanta {

struct Range {
    double lo = 0.0, hi = 0.0;
};

inline void include(std::optional<Range> &range, double lo, double hi) {
    if (!range) {
        range = Range{lo, hi};
    } else {
        range->lo = std::min(range->lo, lo);
        range->hi = std::max(range->hi, hi);
    }
}

// What names the x positions: category labels and dates.
struct XKeys {
    const std::vector<std::string> *labels = nullptr;
    const std::vector<TimePoint> *dates = nullptr;
};

// The index of the first date not before `t`, or with `after` of the first
// date after it, in dates taken to run in ascending order. The caller's dates
// need not be in order, and on dates out of order std::lower_bound and
// std::upper_bound are undefined: this search halves the dates as libstdc++'s
// do, step for step, so that it gives the index they always gave, for dates in
// any order.
inline size_t dateIndex(const std::vector<TimePoint> &dates, TimePoint t, bool after) {
    size_t first = 0, count = dates.size();
    while (count > 0) {
        const size_t half = count / 2;
        const TimePoint middle = dates[first + half];
        if (after ? !(t < middle) : middle < t) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

// The x positions first..last (inclusive) are in view.
struct XView {
    long long first = 0, last = -1;
    bool empty() const { return last < first; }
};

// Where a pane's values land on the canvas.
struct PaneFrame {
    Rect rect;
    XView x;
    double slot = 0.0; // pixels per x position
    Range y;
    int scale = 1; // canvas pixels per frame pixel

    double xAt(long long position) const {
        return rect.x0 + (static_cast<double>(position - x.first) + 0.5) * slot;
    }
    double yAt(double value) const {
        return rect.y0 + (y.hi - value) / (y.hi - y.lo) * rect.height();
    }
    // Positions narrower than a pixel are drawn per pixel column.
    bool perColumn() const { return slot < 1.0; }
    // The first x position drawn in pixel column `column` of the pane.
    long long firstInColumn(long long column) const {
        const double offset = std::ceil(static_cast<double>(column) / slot - 0.5);
        // NaN (a slot of no width) counts as far off too
        if (!(offset > -4e18))
            return x.first - 4000000000000000000LL;
        return x.first + static_cast<long long>(std::min(offset, 4e18));
    }
};

// A series made ready for one frame.
struct PreparedSeries {
    const Series *series = nullptr;
    size_t count = 0;              // elements drawn: the shortest of its arrays
    std::vector<int> positions;    // scatter x matched to labels or dates; -1: no match
    std::optional<Range> x_extent; // positions it covers
    std::optional<Range> y_extent; // values it shows within the view
    std::optional<Range> y_finite; // scatter: the finite values of the markers with an x position
    // Per pixel column of the pane when drawn per column: candles first open,
    // highest high, lowest low, last close; bars lowest and highest. NaN
    // where the column holds nothing. Lines have them whatever the slot:
    // lowest and highest finite value (NaN where none is), first and last
    // value, with the first index of each column in `starts` (and one past
    // the last column's).
    std::vector<std::array<float, 4>> columns;
    std::vector<long long> starts;
};

// series.cpp: the steps for each kind of series.
PreparedSeries locateSeries(const Series &series, const XKeys &keys);
void measureSeries(PreparedSeries &prepared, const PaneFrame &frame);
void drawSeries(const PreparedSeries &prepared, const PaneFrame &frame, Canvas &canvas);
XKeys keysOf(const Series &series);

} // namespace mirovanta
