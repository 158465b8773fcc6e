// The arguments of get_toy_candlestick_data other than N, and their defaults.
#pragma once

#include <chrono>
#include <optional>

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

} // namespace quintarel
