#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "state.h"

namespace mirovanta {

struct Frame {
    std::vector<uint8_t> rgba;  // 4 bytes a pixel, rows top to bottom
    int width = 0;
    int height = 0;
};

// Renders the whole chart, or only the given region of it.
Frame renderFrame(const Plotter::State &state, std::optional<Region> region);

} // namespace mirovanta
