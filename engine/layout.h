// What the layout works out for one frame before anything is drawn: where
// each subplot and pane stands, which x positions are in view, each series
// made ready and the y range each pane shows.
#pragma once

#include <optional>
#include <vector>

#include "chart.h"

namespace mirovanta {

struct PaneLayout {
    const Pane *pane = nullptr;
    PaneFrame frame;
    std::vector<PreparedSeries> series;
    std::optional<Range> y_range;
};

struct SubplotLayout {
    const Subplot *subplot = nullptr;
    Rect region; // on the canvas
    Rect plot;   // within the margins
    XView x;
    std::vector<PaneLayout> panes;
};

struct ChartLayout {
    int scale = 1;
    std::vector<SubplotLayout> subplots;
};

ChartLayout layoutChart(const Plotter::State &state, int scale);

} // namespace mirovanta
