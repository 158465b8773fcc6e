// The toy candlestick data generator: its arguments other than N, their
// defaults, and the series it returns. Plain C++, free of Python: the module
// gives it its Python face (bindings/toy_data.cpp).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "mirovanta.h"

namespace quintarel {

struct ToyCandlestickDataArgs {
    float phi;
    float start_value;
    std::optional<TimePoint> start_date;          // empty: 2020-01-01 local standard time
    std::chrono::duration<float> time_resolution; // seconds
    float error_std;
    float high_low_std;
    float volume_mean;
    float volume_std;
    float volume_min;
    std::optional<unsigned int> seed; // empty: seeded from the system clock
};

// Read only by the registration, which turns each field into its keyword's
// Python default.
extern const ToyCandlestickDataArgs defaultToyCandlestickDataArgs;

struct ToySeries {
    std::vector<float> open;
    std::vector<float> high;
    std::vector<float> low;
    std::vector<float> close;
    std::vector<float> volume;
};

// The bars and their dates. The dates are evenly spaced, so they are kept as
// the first one and the step rather than as one time point per bar.
struct ToyCandlestickData {
    ToySeries series;
    TimePoint first_date;
    TimePoint::duration date_step{0};

    TimePoint date(size_t i) const { return first_date + date_step * static_cast<int64_t>(i); }
};

// N bars drawn with `args`. Fails before drawing anything: std::length_error
// for a negative N, std::invalid_argument for a time_resolution that is not
// finite, std::overflow_error for dates that would leave the range of a
// TimePoint, std::runtime_error when the default start date cannot be placed
// in the local time zone.
ToyCandlestickData getToyCandlestickData(int N, const ToyCandlestickDataArgs &args);

} // namespace quintarel
