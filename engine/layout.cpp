// The subplot grid: where each subplot stands and which panes it has.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "state.h"

using namespace mirovanta;

int Plotter::State::gridRows() const {
    int rows = 1;
    for (const Subplot &s : subplots)
        rows = std::max(rows, s.row + s.row_span);
    return rows;
}

int Plotter::State::gridCols() const {
    int cols = 1;
    for (const Subplot &s : subplots)
        cols = std::max(cols, s.col + s.col_span);
    return cols;
}

Subplot *Plotter::State::findSubplot(int row, int col) {
    for (Subplot &s : subplots)
        if (row >= s.row && row < s.row + s.row_span && col >= s.col && col < s.col + s.col_span)
            return &s;
    return nullptr;
}

Region Plotter::State::regionOf(const Subplot &s) const {
    const long long rows = gridRows(), cols = gridCols();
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
    if (row > 8192 - row_span || col > 8192 - col_span)
        throw std::invalid_argument("subplot lies outside the largest grid");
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
    Subplot subplot;
    subplot.row = row;
    subplot.col = col;
    subplot.row_span = row_span;
    subplot.col_span = col_span;
    subplots.push_back(std::move(subplot));
}

Pane &Plotter::State::pane(int linked_subplot_idx) {
    auto &panes = activeSubplot().panes;
    const long long n = static_cast<long long>(panes.size());
    long long i = linked_subplot_idx;
    if (i < 0)
        i += n;
    if (i < 0 || i >= n)
        throw std::out_of_range("no linked subplot " + std::to_string(linked_subplot_idx) +
                                " in the active subplot, which has " + std::to_string(n - 1));
    return panes[static_cast<size_t>(i)];
}
