// The stand-in engine: keeps what it is given, journals every call and
// renders the chart into an RGBA frame on demand.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "journal_values.h"
#include "mirovanta.h"
#include "render.h"
#include "state.h"

using mirovanta_journal::internal::journal;
using namespace mirovanta;

namespace {

// Throws invalid_argument unless both sides lie in [1, kMaxFrameSide], naming the size it got (for
// example "got 0x600"). The constructor and resize call it before they write anything, so a
// rejected size leaves the plotter as it was.
void checkFrameSize(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide)
        throw std::invalid_argument("frame width and height must be between 1 and " +
                                    std::to_string(kMaxFrameSide) + ", got " +
                                    std::to_string(width) + "x" + std::to_string(height));
}

// The arguments used when the constructor is given none; their width and height still go through
// checkFrameSize like any others.
constexpr PlotterArgs kDefaultArgs{800, 600, ColorMode::Light, 0, Font::Arial, 12, true, 50, 25};

} // namespace

// The call is journaled first, with no journal yet since state_ does not exist, so it is recorded
// even when the size check throws. A throw comes before countConstruction, and a destructor never
// runs for an object whose constructor threw, so the construction and destruction counts stay
// balanced.
Plotter::Plotter(std::optional<PlotterArgs> args) {
    journal(nullptr, "Plotter", "args", args);
    PlotterArgs a = args.value_or(kDefaultArgs);
    checkFrameSize(a.width, a.height);
    state_ = std::make_unique<State>();
    state_->args = a;
    mirovanta_journal::internal::countConstruction();
}

// Counts only; state_ is released by its unique_ptr after this body.
Plotter::~Plotter() {
    mirovanta_journal::internal::countDestruction();
}

// Renders the whole frame (no region) and drops the result.
void Plotter::start() {
    journal(state_->journal.get(), "start");
    // There is no window: starting renders the chart once and returns.
    renderFrame(*state_, std::nullopt);
}

// Returns the RGBA bytes, moved out of the rendered frame, with the frame's width and height. With
// neither row nor col it renders the whole frame; with both it renders only that subplot's region.
std::tuple<std::vector<uint8_t>, int, int> Plotter::_grabFrameBuffer(std::optional<int> row,
                                                                     std::optional<int> col) {
    journal(state_->journal.get(), "_grabFrameBuffer", "row", row, "col", col);
    if (row.has_value() != col.has_value())
        throw std::invalid_argument("row and col must be given together");
    // Left empty, the whole frame is rendered.
    std::optional<Region> region;
    if (row) {
        // A missing subplot throws out_of_range before anything is rendered.
        Subplot *subplot = state_->findSubplot(*row, *col);
        if (subplot == nullptr)
            throw std::out_of_range("no subplot at row " + std::to_string(*row) + ", col " +
                                    std::to_string(*col));
        region = state_->regionOf(*subplot, state_->grid());
    }
    Frame frame = renderFrame(*state_, region);
    return {std::move(frame.rgba), frame.width, frame.height};
}

// Stored as given; its length is not checked here.
void Plotter::setBackgroundColor(std::vector<float> color) {
    journal(state_->journal.get(), "setBackgroundColor", "color", color);
    state_->background = std::move(color);
}

void Plotter::setCameraSettings(CameraSettings settings, std::optional<int> linked_subplot_idx) {
    journal(state_->journal.get(), "setCameraSettings", "settings", settings, "linked_subplot_idx",
            linked_subplot_idx);
    state_->camera = settings;
}

// Each of these setters replaces the whole previous settings.
void Plotter::setCrosshairSettings(CrosshairSettings settings) {
    journal(state_->journal.get(), "setCrosshairSettings", "settings", settings);
    state_->crosshair = std::move(settings);
}

void Plotter::setDrawLineSettings(DrawLineSettings settings) {
    journal(state_->journal.get(), "setDrawLineSettings", "settings", settings);
    state_->draw_line = std::move(settings);
}

void Plotter::setHoverValueSettings(HoverValueSettings settings) {
    journal(state_->journal.get(), "setHoverValueSettings", "settings", settings);
    state_->hover = std::move(settings);
}

namespace {
// Copies the fields both axis settings types share into an AxisStyle, so the x and y setters map
// them the same way. The arguments follow AxisStyle's member order, as aggregate initialisation
// requires.
template <typename Axis> AxisStyle axisStyle(const Axis &s) {
    return AxisStyle{s.min_num_ticks,  s.max_num_ticks,
                     s.init_num_ticks, s.show_ticks,
                     s.tick_linewidth, s.tick_size,
                     s.show_gridline,  s.gridline_width,
                     s.axis_linewidth, s.tick_label_decimal_places,
                     s.gridline_color, s.axis_color,
                     s.font_color};
}
} // namespace

void Plotter::setXAxisSettings(XAxisSettings settings, std::optional<int> linked_subplot_idx) {
    journal(state_->journal.get(), "setXAxisSettings", "settings", settings, "linked_subplot_idx",
            linked_subplot_idx);
    // Without an index the settings go to pane 0.
    state_->pane(linked_subplot_idx.value_or(0)).x_axis = axisStyle(settings);
}

void Plotter::setYAxisSettings(YAxisSettings settings, std::optional<int> linked_subplot_idx) {
    journal(state_->journal.get(), "setYAxisSettings", "settings", settings, "linked_subplot_idx",
            linked_subplot_idx);
    state_->pane(linked_subplot_idx.value_or(0)).y_axis = axisStyle(settings);
}

void Plotter::setXLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    journal(state_->journal.get(), "setXLabel", "text", text, "settings", settings);
    // The label goes to the active subplot, whichever pane series are added to.
    state_->activeSubplot().x_label = std::move(text);
}

void Plotter::setYLabel(std::string text, std::optional<AxisLabelSettings> settings) {
    journal(state_->journal.get(), "setYLabel", "text", text, "settings", settings);
    state_->activeSubplot().y_label = std::move(text);
}

void Plotter::setTitle(std::string text, std::optional<TitleLabelSettings> settings) {
    journal(state_->journal.get(), "setTitle", "text", text, "settings", settings);
    state_->activeSubplot().title = std::move(text);
}

void Plotter::setLegend(std::vector<std::string> label_names,
                        std::optional<LegendSettings> settings,
                        int linked_subplot_idx) {
    journal(state_->journal.get(), "setLegend", "label_names", label_names, "settings", settings,
            "linked_subplot_idx", linked_subplot_idx);
    // -1 names the last pane of the active subplot
    state_->pane(linked_subplot_idx).legend = std::move(label_names);
}

void Plotter::pinYAxis(bool on, std::optional<int> linked_subplot_idx) {
    journal(state_->journal.get(), "pinYAxis", "on", on, "linked_subplot_idx", linked_subplot_idx);
    // The pin is cleared first, so turning it off drops the old range and turning it on again
    // takes a fresh one.
    Pane &pane = state_->pane(linked_subplot_idx.value_or(0));
    pane.pinned = false;
    pane.pinned_range.reset();
    if (on) {
        // keep the range the pane shows now; a pane that shows nothing yet pins nothing
        pane.pinned_range = shownYRange(*state_, pane);
        pane.pinned = true;
    }
}

void Plotter::setYLimits(std::optional<double> min,
                         std::optional<double> max,
                         std::optional<int> linked_subplot_idx) {
    journal(state_->journal.get(), "setYLimits", "min", min, "max", max, "linked_subplot_idx",
            linked_subplot_idx);
    // Each bound is set separately: an empty one clears that bound and keeps no earlier value.
    Pane &pane = state_->pane(linked_subplot_idx.value_or(0));
    pane.y_min = min;
    pane.y_max = max;
}

void Plotter::setXLimits(std::optional<XLimit> min, std::optional<XLimit> max) {
    journal(state_->journal.get(), "setXLimits", "min", min, "max", max);
    // X limits belong to the subplot, so all its panes share them.
    Subplot &subplot = state_->activeSubplot();
    subplot.x_min = std::move(min);
    subplot.x_max = std::move(max);
}

void Plotter::linkYAxis(bool on) {
    journal(state_->journal.get(), "linkYAxis", "on", on);
    state_->y_axes_linked = on;
}

void Plotter::addSubplot(int row, int col, int row_span, int col_span) {
    journal(state_->journal.get(), "addSubplot", "row", row, "col", col, "row_span", row_span,
            "col_span", col_span);
    state_->addSubplot(row, col, row_span, col_span);
}

void Plotter::setActiveSubplot(int row, int col) {
    journal(state_->journal.get(), "setActiveSubplot", "row", row, "col", col);
    // A missing subplot throws out_of_range, leaving the active subplot unchanged.
    Subplot *subplot = state_->findSubplot(row, col);
    if (subplot == nullptr)
        throw std::out_of_range("no subplot at row " + std::to_string(row) + ", col " +
                                std::to_string(col));
    // findSubplot's pointer into subplots gives the index by subtraction.
    state_->active = static_cast<size_t>(subplot - state_->subplots.data());
}

void Plotter::resize(int width, int height) {
    journal(state_->journal.get(), "resize", "width", width, "height", height);
    // The check comes before the writes, so a rejected size keeps the old one; the call is still
    // journaled.
    checkFrameSize(width, height);
    state_->args.width = width;
    state_->args.height = height;
}

void Plotter::addLinkedSubplot(double height_as_proportion) {
    journal(state_->journal.get(), "addLinkedSubplot", "height_as_proportion",
            height_as_proportion);
    auto &panes = state_->activeSubplot().panes;
    // Only a share strictly between 0 and 1 rescales the other panes; any other value is stored as
    // given and the others keep theirs.
    if (height_as_proportion > 0.0 && height_as_proportion < 1.0) {
        // the new pane takes that share of the subplot's height from the others
        double total = 0.0;
        for (const Pane &p : panes)
            total += std::isfinite(p.proportion) && p.proportion > 0.0 ? p.proportion : 0.0;
        // For example, panes at 0.6 and 0.4 (total 1) and a new share of 0.25 become 0.45 and 0.3,
        // and with the new pane the shares again sum to 1. A total of 0 leaves the others as they
        // were.
        if (total > 0.0)
            for (Pane &p : panes)
                p.proportion *= (1.0 - height_as_proportion) / total;
    }
    Pane pane;
    pane.proportion = height_as_proportion;
    panes.push_back(std::move(pane));
}

void Plotter::resizeLinkedSubplots(std::vector<double> y_heights) {
    journal(state_->journal.get(), "resizeLinkedSubplots", "y_heights", y_heights);
    auto &panes = state_->activeSubplot().panes;
    // Heights pair with panes by index; extra heights or panes are left alone, and nothing is
    // normalised.
    for (size_t i = 0; i < panes.size() && i < y_heights.size(); ++i)
        panes[i].proportion = y_heights[i];
}

void Plotter::candlestick(const float *open,
                          size_t open_count,
                          const float *high,
                          size_t high_count,
                          const float *low,
                          size_t low_count,
                          const float *close,
                          size_t close_count,
                          std::optional<DatesRef> dates,
                          std::optional<CandlestickSettings> settings,
                          int linked_subplot_idx) {
    journal(state_->journal.get(), "candlestick", "open", open, "open_count", open_count, "high",
            high, "high_count", high_count, "low", low, "low_count", low_count, "close", close,
            "close_count", close_count, "dates", dates, "settings", settings, "linked_subplot_idx",
            linked_subplot_idx);
    // Missing settings throw after the call is journaled and before anything is added.
    if (!settings)
        throw std::invalid_argument("candlestick settings are required");
    // Each price array keeps its own count; the counts are not compared here.
    state_->pane(linked_subplot_idx)
        .series.emplace_back(CandlestickSeries{{open, open_count},
                                               {high, high_count},
                                               {low, low_count},
                                               {close, close_count},
                                               dates,
                                               std::move(*settings)});
}

void Plotter::line(const float *y,
                   size_t y_count,
                   std::optional<DatesRef> dates,
                   std::optional<LineSettings> settings,
                   int linked_subplot_idx) {
    journal(state_->journal.get(), "line", "y", y, "y_count", y_count, "dates", dates, "settings",
            settings, "linked_subplot_idx", linked_subplot_idx);
    // As for candlesticks, missing settings throw and no series is added.
    if (!settings)
        throw std::invalid_argument("line settings are required");
    state_->pane(linked_subplot_idx)
        .series.emplace_back(LineSeries{{y, y_count}, dates, std::move(*settings)});
}

void Plotter::bar(const float *y,
                  size_t y_count,
                  std::optional<DatesRef> dates,
                  std::optional<BarSettings> settings,
                  int linked_subplot_idx) {
    journal(state_->journal.get(), "bar", "y", y, "y_count", y_count, "dates", dates, "settings",
            settings, "linked_subplot_idx", linked_subplot_idx);
    // As for candlesticks, missing settings throw and no series is added.
    if (!settings)
        throw std::invalid_argument("bar settings are required");
    state_->pane(linked_subplot_idx)
        .series.emplace_back(BarSeries{{y, y_count}, dates, std::move(*settings)});
}

namespace {

// The three scatter overloads differ only in what x is.
template <typename X>
void addScatter(Plotter::State &state,
                int x_alternative,
                X x,
                const void *x_address,
                size_t x_count,
                const float *y,
                size_t y_count,
                std::optional<ScatterSettings> &settings,
                int linked_subplot_idx) {
    // x is journaled by its address, with x_alternative (0 int, 1 labels, 2 dates) telling the
    // three overloads apart in the journal.
    journal(state.journal.get(), "scatter", "x_alternative", x_alternative, "x", x_address,
            "x_count", x_count, "y", y, "y_count", y_count, "settings", settings,
            "linked_subplot_idx", linked_subplot_idx);
    if (!settings)
        throw std::invalid_argument("scatter settings are required");
    // The settings are moved out of the caller's optional, taken by reference.
    state.pane(linked_subplot_idx)
        .series.emplace_back(ScatterSeries{x, {y, y_count}, std::move(*settings)});
}

} // namespace

void Plotter::scatter(const int *x,
                      size_t x_count,
                      const float *y,
                      size_t y_count,
                      std::optional<ScatterSettings> settings,
                      int linked_subplot_idx) {
    // x_count and y_count are kept side by side without being checked against each other.
    addScatter(*state_, 0, Span<int>{x, x_count}, x, x_count, y, y_count, settings,
               linked_subplot_idx);
}

void Plotter::scatter(const std::vector<std::string> &x,
                      const float *y,
                      size_t y_count,
                      std::optional<ScatterSettings> settings,
                      int linked_subplot_idx) {
    // The series holds the address of the caller's label vector, so that vector must outlive every
    // render of this series.
    addScatter(*state_, 1, &x, &x, x.size(), y, y_count, settings, linked_subplot_idx);
}

void Plotter::scatter(const std::vector<TimePoint> &x,
                      const float *y,
                      size_t y_count,
                      std::optional<ScatterSettings> settings,
                      int linked_subplot_idx) {
    // As for labels, the series holds the address of the caller's date vector.
    addScatter(*state_, 2, &x, &x, x.size(), y, y_count, settings, linked_subplot_idx);
}
