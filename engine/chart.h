// What the renderer works out for one frame before it draws: where each
// subplot and pane stands, which x positions are in view, each series' y
// extent (gathered per pixel column when positions are narrower than a
// pixel) and the y range each pane shows.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "state.h"

namespace mirovanta {

struct Range {
    double lo = 0.0, hi = 0.0;
};

void include(std::optional<Range> &range, double lo, double hi);

// What names the x positions: category labels and dates.
struct XKeys {
    const std::vector<std::string> *labels = nullptr;
    const std::vector<TimePoint> *dates = nullptr;
};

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
    long long firstInColumn(long long column) const;
};

// A series made ready for one frame.
struct PreparedSeries {
    const Series *series = nullptr;
    size_t count = 0;                 // elements drawn: the shortest of its arrays
    std::vector<long long> positions; // scatter x matched to labels or dates; -1: no match
    std::optional<Range> x_extent;    // positions it covers
    std::optional<Range> y_extent;    // values it shows within the view
    // Per pixel column of the pane when drawn per column: candles first open,
    // highest high, lowest low, last close; lines and bars lowest and highest.
    // NaN where the column holds nothing.
    std::vector<std::array<float, 4>> columns;
};

// series.cpp: the steps for each kind of series.
PreparedSeries locateSeries(const Series &series, const XKeys &keys);
void measureSeries(PreparedSeries &prepared, const PaneFrame &frame);
void drawSeries(const PreparedSeries &prepared, const PaneFrame &frame, Canvas &canvas);
XKeys keysOf(const Series &series);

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

// Whole-frame pixels per frame pixel along each axis for the requested
// anti-aliasing.
int supersampling(const PlotterArgs &args);

} // namespace mirovanta
