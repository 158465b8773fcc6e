#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "state.h"

namespace mirovanta {

struct Frame {
    std::vector<uint8_t> rgba; // 4 bytes a pixel, rows top to bottom
    int width = 0;
    int height = 0;
};

// Whole-frame pixels per frame pixel along each axis for the requested
// anti-aliasing.
int supersampling(const PlotterArgs &args);

// Renders the whole chart, or only the given region of it.
Frame renderFrame(const Plotter::State &state, std::optional<Region> region);

// The y range the pane shows now, if it shows any.
std::optional<std::pair<double, double>> shownYRange(const Plotter::State &state, const Pane &pane);

} // namespace mirovanta
