// Scatter x given as labels or dates, matched to the x positions of the
// pane they are drawn in: the position of the first of the pane's labels
// equal to a marker's label, or of the pane's date equal to its date.
#pragma once

#include "chart.h"

#include <string>
#include <vector>

namespace mirovanta {

// The position of each of the first `count` labels of x among `labels`, -1
// where there is none (or no labels).
std::vector<long long> matchLabels(const std::vector<std::string> &x,
                                   size_t count,
                                   const std::vector<std::string> *labels);
// The position of each of the first `count` dates of x among `dates`, -1
// where there is none (or no dates).
std::vector<long long>
matchDates(const std::vector<TimePoint> &x, size_t count, const std::vector<TimePoint> *dates);

} // namespace mirovanta
