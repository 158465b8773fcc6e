// Everything a Plotter keeps between calls. Data arrays and vectors are held
// by address: the caller keeps them alive and they are read at render time.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "mirovanta.h"

namespace mirovanta {

// The largest frame width and height; the subplot grid, the margins and the
// supersampled canvas are bounded by it too.
constexpr int kMaxFrameSide = 8192;

template <typename T> struct Span {
    const T *data = nullptr;
    size_t count = 0;
};

struct CandlestickSeries {
    Span<float> open, high, low, close;
    std::optional<DatesRef> dates;
    CandlestickSettings settings;
};

struct LineSeries {
    Span<float> y;
    std::optional<DatesRef> dates;
    LineSettings settings;
};

struct BarSeries {
    Span<float> y;
    std::optional<DatesRef> dates;
    BarSettings settings;
};

struct ScatterSeries {
    // x as positions, category labels or time points
    std::variant<Span<int>, const std::vector<std::string> *, const std::vector<TimePoint> *> x;
    Span<float> y;
    ScatterSettings settings;
};

using Series = std::variant<CandlestickSeries, LineSeries, BarSeries, ScatterSeries>;

struct AxisStyle {
    int min_num_ticks, max_num_ticks, init_num_ticks;
    bool show_ticks;
    float tick_linewidth, tick_size;
    bool show_gridline;
    float gridline_width, axis_linewidth;
    std::optional<int> tick_label_decimal_places;
    std::optional<std::vector<float>> gridline_color, axis_color, font_color;
};

// One pane: the main pane of a subplot (index 0) or a linked pane below it.
struct Pane {
    double proportion = 1.0; // share of the subplot's height, as a weight among its panes
    std::vector<Series> series;
    std::optional<double> y_min, y_max;
    bool pinned = false;
    std::optional<std::pair<double, double>> pinned_range;
    std::optional<AxisStyle> x_axis, y_axis;
    std::vector<std::string> legend;
};

struct Subplot {
    int row = 0, col = 0, row_span = 1, col_span = 1;
    std::vector<Pane> panes{Pane{}};
    std::optional<XLimit> x_min, x_max;
    std::string title, x_label, y_label;
};

struct Region {
    int x = 0, y = 0, width = 0, height = 0;
};

// Rows and columns of the subplot grid: as far as its subplots reach.
struct Grid {
    int rows = 1, cols = 1;
};

// The calls a plotter received, kept by the test hooks (test_hooks/): the
// state carries it without seeing inside, so that it needs no test header.
struct CallJournal;
CallJournal *newCallJournal();
struct CallJournalDeleter {
    void operator()(CallJournal *journal) const;
};

} // namespace mirovanta

// Nested in an exported class, the state would be exported with it: it is
// the engine's own.
struct __attribute__((visibility("hidden"))) Plotter::State {
    PlotterArgs args;
    std::optional<std::vector<float>> background;
    std::vector<mirovanta::Subplot> subplots{mirovanta::Subplot{}};
    bool explicit_layout = false; // the implicit single subplot is replaced by the first addSubplot
    size_t active = 0;
    bool y_axes_linked = false;
    std::optional<CameraSettings> camera;
    std::optional<CrosshairSettings> crosshair;
    std::optional<DrawLineSettings> draw_line;
    std::optional<HoverValueSettings> hover;
    std::unique_ptr<mirovanta::CallJournal, mirovanta::CallJournalDeleter> journal{
        mirovanta::newCallJournal()};

    // A pass over every subplot: a frame takes it once for all its subplots.
    mirovanta::Grid grid() const;
    // The subplot that covers the grid cell (row, col), or nullptr.
    mirovanta::Subplot *findSubplot(int row, int col);
    mirovanta::Region regionOf(const mirovanta::Subplot &subplot,
                               const mirovanta::Grid &grid) const;
    void addSubplot(int row, int col, int row_span, int col_span);
    mirovanta::Subplot &activeSubplot() { return subplots[active]; }
    // A pane of the active subplot: 0 the main pane, 1.. the linked panes,
    // negative counting from the last. Throws std::out_of_range otherwise.
    mirovanta::Pane &pane(int linked_subplot_idx);
};
