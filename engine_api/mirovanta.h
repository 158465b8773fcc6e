// The chart engine's interface as the module calls it: the class `Plotter`,
// its settings records and enumerations. The records cross the library
// boundary by value, so field order and types are part of the ABI.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "mirovanta_export.h"

using TimePoint = std::chrono::time_point<std::chrono::system_clock,
                                          std::chrono::duration<long, std::ratio<1, 1000000000>>>;

// Each enumerator has an explicit int32 value. These values cross the library boundary and are
// what the journal records, so renumbering one changes both.
enum class Font : int32_t { Arial = 0, Consola = 1 };
enum class ColorMode : int32_t { Light = 0, Alternate = 1 };
enum class HoverDisplayMode : int32_t { AlwaysShow = 0, OnlyUnderMouse = 1, Off = 2 };
// The journal records these modes as 0 to 4, in the order listed.
enum class CandlestickMode : int32_t {
    Full = 0,
    BodyOnly = 1,
    NoCaps = 2,
    LineOpen = 3,
    LineClose = 4
};
enum class ScatterShape : int32_t { Circle = 0, TriangleUp = 1, TriangleDown = 2, Cross = 3 };

// These fields cross the library boundary by value. Reordering or retyping them breaks the ABI and
// also changes the journal's field order.
struct PlotterArgs {
    int width;
    int height;
    ColorMode color_mode;
    int anti_aliasing_samples;
    Font axis_tick_label_font;
    int axis_tick_label_font_size;
    bool axis_right;
    int width_margin_size;
    int height_margin_size;
};

struct CameraSettings {
    double key_zoom_speed;
    double mouse_zoom_speed;
    double key_pan_speed;
    double mouse_pan_speed;
    double wheel_speed;
    bool lock_most_recent_date;
    bool fix_zoom_at_edge;
};

// The three colours are optional vectors of floats; the journal shows each as None or as a list.
struct CrosshairSettings {
    bool on;
    Font font;
    int font_size;
    double linewidth;
    // A colour is a float vector whose length is not fixed by the type.
    std::optional<std::vector<float>> line_color;
    std::optional<std::vector<float>> background_color;
    std::optional<std::vector<float>> font_color;
};

struct DrawLineSettings {
    float linewidth;
    std::optional<std::vector<float>> color;
};

struct HoverValueSettings {
    HoverDisplayMode display_mode;
    Font font;
    int font_size;
    std::optional<std::vector<float>> font_color;
    std::optional<std::vector<float>> background_color;
    std::optional<std::vector<float>> border_color;
};

// XAxisSettings and YAxisSettings declare the same fields in the same order. record_values reads
// both through one template, so they must stay in step.
struct XAxisSettings {
    int min_num_ticks;
    int max_num_ticks;
    int init_num_ticks;
    bool show_ticks;
    float tick_linewidth;
    float tick_size;
    bool show_gridline;
    float gridline_width;
    float axis_linewidth;
    // Optional int; recorded as None or an int64.
    std::optional<int> tick_label_decimal_places;
    std::optional<std::vector<float>> gridline_color;
    std::optional<std::vector<float>> axis_color;
    std::optional<std::vector<float>> font_color;
};

struct YAxisSettings {
    int min_num_ticks;
    int max_num_ticks;
    int init_num_ticks;
    bool show_ticks;
    float tick_linewidth;
    float tick_size;
    bool show_gridline;
    float gridline_width;
    float axis_linewidth;
    std::optional<int> tick_label_decimal_places;
    std::optional<std::vector<float>> gridline_color;
    std::optional<std::vector<float>> axis_color;
    std::optional<std::vector<float>> font_color;
};

// This record matches TitleLabelSettings field for field, which lets one template record both.
struct AxisLabelSettings {
    Font font;
    std::string weight;
    int font_size;
    std::optional<std::vector<float>> color;
};

struct TitleLabelSettings {
    Font font;
    std::string weight;
    int font_size;
    std::optional<std::vector<float>> color;
};

struct LegendSettings {
    float legend_size_scalar;
    float x_box_pad;
    float y_box_pad;
    float line_width;
    float line_height;
    float x_line_pad_left;
    float x_line_pad_right;
    float x_text_pad_right;
    float y_inter_item_pad;
    float y_item_pad;
    Font font;
    int font_size;
    std::optional<std::vector<float>> font_color;
    // box_color is required, unlike font_color above.
    std::vector<float> box_color;
};

// Both candle colours are required; the remaining fields are the mode and its doubles.
struct CandlestickSettings {
    std::vector<float> up_color;
    std::vector<float> down_color;
    CandlestickMode mode;
    double candle_width_ratio;
    double cap_width_ratio;
    double line_mode_linewidth;
    double line_mode_miter_limit;
    bool line_mode_basic_line;
};

struct LineSettings {
    std::vector<float> color;
    double width;
    double miter_limit;
    bool basic_line;
};

struct BarSettings {
    std::vector<float> color;
    double width_ratio;
    // The only optional scalar among the series settings.
    std::optional<float> min_value;
};

struct ScatterSettings {
    ScatterShape shape;
    std::vector<float> color;
    bool fixed_size;
    double marker_size_fixed;
    double marker_size_free;
};

// The x values of a series: category labels or time points, always a
// reference to a vector the caller keeps alive.
using DatesRef = std::variant<std::reference_wrapper<const std::vector<std::string>>,
                              std::reference_wrapper<const std::vector<TimePoint>>>;

using XLimit = std::variant<int, std::string, TimePoint>;

// Owns its State through a unique_ptr. Copying is deleted, and since no move is declared there is
// no implicit move either: a Plotter stays where it was built.
class MIROVANTA_API Plotter {
public:
    // args may be empty. The journal keeps these arguments process-wide, so a construction that
    // throws still leaves them readable.
    explicit Plotter(std::optional<PlotterArgs> args);
    // Declared here but defined out of line, so State can stay incomplete in this header.
    ~Plotter();
    Plotter(const Plotter &) = delete;
    Plotter &operator=(const Plotter &) = delete;

    void start();
    std::tuple<std::vector<uint8_t>, int, int> _grabFrameBuffer(std::optional<int> row,
                                                                std::optional<int> col);

    void setBackgroundColor(std::vector<float> color);
    // linked_subplot_idx is optional here, but it is a plain int in setLegend and the series
    // calls.
    void setCameraSettings(CameraSettings settings, std::optional<int> linked_subplot_idx);
    void setCrosshairSettings(CrosshairSettings settings);
    void setDrawLineSettings(DrawLineSettings settings);
    void setHoverValueSettings(HoverValueSettings settings);

    void setXAxisSettings(XAxisSettings settings, std::optional<int> linked_subplot_idx);
    void setYAxisSettings(YAxisSettings settings, std::optional<int> linked_subplot_idx);

    void setXLabel(std::string text, std::optional<AxisLabelSettings> settings);
    void setYLabel(std::string text, std::optional<AxisLabelSettings> settings);
    void setTitle(std::string text, std::optional<TitleLabelSettings> settings);
    // linked_subplot_idx must be given, unlike the optional index of the settings calls.
    void setLegend(std::vector<std::string> label_names,
                   std::optional<LegendSettings> settings,
                   int linked_subplot_idx);

    void pinYAxis(bool on, std::optional<int> linked_subplot_idx);
    void setYLimits(std::optional<double> min,
                    std::optional<double> max,
                    std::optional<int> linked_subplot_idx);
    // Either limit may be empty. Each is an int, a string or a TimePoint; the journal records
    // which one.
    void setXLimits(std::optional<XLimit> min, std::optional<XLimit> max);
    void linkYAxis(bool on);
    void addSubplot(int row, int col, int row_span, int col_span);
    void setActiveSubplot(int row, int col);
    void resize(int width, int height);
    void addLinkedSubplot(double height_as_proportion);
    void resizeLinkedSubplots(std::vector<double> y_heights);

    // Each array goes as a pointer and its own count, and the counts are not tied together by the
    // type. The journal records only addresses and counts, never the values.
    void candlestick(const float *open,
                     size_t open_count,
                     const float *high,
                     size_t high_count,
                     const float *low,
                     size_t low_count,
                     const float *close,
                     size_t close_count,
                     std::optional<DatesRef> dates,
                     std::optional<CandlestickSettings> settings,
                     int linked_subplot_idx);
    // dates, when given, refers to a vector the caller keeps alive, and the journal records its
    // address and size.
    void line(const float *y,
              size_t y_count,
              std::optional<DatesRef> dates,
              std::optional<LineSettings> settings,
              int linked_subplot_idx);
    void bar(const float *y,
             size_t y_count,
             std::optional<DatesRef> dates,
             std::optional<BarSettings> settings,
             int linked_subplot_idx);
    // x arrives as a raw int array with its count in this overload, and as a referenced label or
    // time-point vector in the next two.
    void scatter(const int *x,
                 size_t x_count,
                 const float *y,
                 size_t y_count,
                 std::optional<ScatterSettings> settings,
                 int linked_subplot_idx);
    void scatter(const std::vector<std::string> &x,
                 const float *y,
                 size_t y_count,
                 std::optional<ScatterSettings> settings,
                 int linked_subplot_idx);
    void scatter(const std::vector<TimePoint> &x,
                 const float *y,
                 size_t y_count,
                 std::optional<ScatterSettings> settings,
                 int linked_subplot_idx);

    // State is declared public so the journal headers can name Plotter::State. Its definition
    // comes from state.h.
    struct State;

private:
    friend struct PlotterAccess;
    // Only PlotterAccess, the friend declared above, reads this pointer from outside the class.
    std::unique_ptr<State> state_;
};
