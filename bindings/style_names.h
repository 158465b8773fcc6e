// Style names as Python callers write them, and the engine's enumerations.
#pragma once

#include <string>

#include "mirovanta.h"

namespace quintarel {

// Exact, case-sensitive matches; anything else throws std::invalid_argument.
Font parseFont(const std::string &name);
HoverDisplayMode parseDisplayMode(const std::string &name);
CandlestickMode parseCandlestickMode(const std::string &name);
ScatterShape parseScatterShape(const std::string &name);

// The constructor's tests never fail: anything but the first name gives the
// second value.
ColorMode colorModeOf(const std::string &name);
Font tickLabelFontOf(const std::string &name);

} // namespace quintarel
