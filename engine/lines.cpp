// Line series and the line modes of candlesticks: values as a line.
#include <algorithm>
#include <cmath>
#include <vector>

#include "extents.h"
#include "line_spans.h"
#include "series_kinds.h"

namespace mirovanta {

namespace {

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

} // namespace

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

} // namespace mirovanta
