// Scatter x given as labels or dates, matched to the x positions of the
// pane they are drawn in: the position of the first of the pane's labels
// equal to a marker's label, or of the pane's date equal to its date.
#pragma once

#include "chart.h"

#include <optional>
#include <string>
#include <vector>

namespace mirovanta {

// The position of each marker, -1 where it has none, the least and greatest
// position matched and the least and greatest finite y of the markers
// matched (none when there are none). Positions are int, as int x are: a
// position beyond the largest int is taken as no match.
struct Matches {
    std::vector<int> positions;
    std::optional<Range> extent;
    std::optional<Range> y_finite;
};

// The first `count` labels of x matched among `labels` (none: no matches),
// the markers' y values being `y`.
Matches matchLabels(const std::vector<std::string> &x,
                    const float *y,
                    size_t count,
                    const std::vector<std::string> *labels);
// The first `count` dates of x matched among `dates` (none: no matches),
// the markers' y values being `y`.
Matches matchDates(const std::vector<TimePoint> &x,
                   const float *y,
                   size_t count,
                   const std::vector<TimePoint> *dates);

} // namespace mirovanta
