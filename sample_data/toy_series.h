// The random draws of the toy candlestick series, free of Python so that they
// can be compiled with the floating-point options they need.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toy_candlestick_data.h"

namespace quintarel {

// n bars of a first-order autoregressive walk with random spreads and volumes,
// drawn from one minimal standard engine seeded with `seed`. Reads the price
// and volume fields of `args`; the dates and the seed field are the caller's.
ToySeries drawToySeries(size_t n, uint32_t seed, const ToyCandlestickDataArgs &args);

} // namespace quintarel
