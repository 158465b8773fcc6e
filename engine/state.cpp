// What a plotter keeps: its subplot grid, each subplot's region of the frame
// and the panes a call names.
#include "state.h"

#include <algorithm>
#include <stdexcept>
#include <string>

using namespace mirovanta;

// Starts from the 1 × 1 defaults and grows to the furthest reach. A subplot at row 1 with span 2
// makes 3 rows.
Grid Plotter::State::grid() const {
    Grid grid;
    for (const Subplot &s : subplots) {
        grid.rows = std::max(grid.rows, s.row + s.row_span);
        grid.cols = std::max(grid.cols, s.col + s.col_span);
    }
    return grid;
}

// Spans are half-open; the first subplot in insertion order that covers the cell wins.
Subplot *Plotter::State::findSubplot(int row, int col) {
    for (Subplot &s : subplots)
        if (row >= s.row && row < s.row + s.row_span && col >= s.col && col < s.col + s.col_span)
            return &s;
    return nullptr;
}

// Integer shares of the frame, computed in long long so width × col cannot overflow int. With
// width 1000 and 3 columns, column 1 spans 333..666. Neighbours share their boundary, so no pixel
// falls between them.
Region Plotter::State::regionOf(const Subplot &s, const Grid &grid) const {
    const long long rows = grid.rows, cols = grid.cols;
    const long long w = args.width, h = args.height;
    const int x0 = static_cast<int>(w * s.col / cols);
    const int x1 = static_cast<int>(w * (s.col + s.col_span) / cols);
    const int y0 = static_cast<int>(h * s.row / rows);
    const int y1 = static_cast<int>(h * (s.row + s.row_span) / rows);
    return Region{x0, y0, x1 - x0, y1 - y0};
}

void Plotter::State::addSubplot(int row, int col, int row_span, int col_span) {
    if (row < 0 || col < 0)
        throw std::invalid_argument("subplot row and col must not be negative");
    if (row_span < 1 || col_span < 1)
        throw std::invalid_argument("subplot row_span and col_span must be at least 1");
    // Keep the grid within what a frame of the largest size can show.
    if (row > kMaxFrameSide - row_span || col > kMaxFrameSide - col_span)
        throw std::invalid_argument("subplot lies outside the largest grid");
    // The first explicit call drops the implicit single subplot and resets the active index. Later
    // calls reject overlaps of half-open spans, so a subplot at row 2 does not meet one at row 0
    // with span 2.
    if (explicit_layout) {
        for (const Subplot &s : subplots) {
            const bool rows_meet = row < s.row + s.row_span && s.row < row + row_span;
            const bool cols_meet = col < s.col + s.col_span && s.col < col + col_span;
            if (rows_meet && cols_meet)
                throw std::invalid_argument("subplot overlaps the subplot at row " +
                                            std::to_string(s.row) + ", col " +
                                            std::to_string(s.col));
        }
    } else {
        subplots.clear();
        active = 0;
        explicit_layout = true;
    }
    // Made in place: GCC 12 takes moving a local's empty x limits for a read
    // of their uninitialised contents (-Wmaybe-uninitialized).
    Subplot &subplot = subplots.emplace_back();
    // A new subplot starts with only its main pane.
    subplot.row = row;
    subplot.col = col;
    subplot.row_span = row_span;
    subplot.col_span = col_span;
}

Pane &Plotter::State::pane(int linked_subplot_idx) {
    auto &panes = activeSubplot().panes;
    const long long n = static_cast<long long>(panes.size());
    // Negative indices count back from the end: −1 with 3 panes is index 2.
    long long i = linked_subplot_idx;
    if (i < 0)
        i += n;
    if (i < 0 || i >= n)
        throw std::out_of_range("no linked subplot " + std::to_string(linked_subplot_idx) +
                                " in the active subplot, which has " + std::to_string(n - 1));
    return panes[static_cast<size_t>(i)];
}
