// Software rendering of the chart into an RGBA frame.
#include "render.h"

#include <algorithm>
#include <cmath>

namespace mirovanta {

namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

uint8_t toByte(float component) {
    if (!(component > 0.0f))
        return 0;
    if (component >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::lround(component * 255.0f));
}

Rgba backgroundOf(const Plotter::State &state) {
    if (state.background && state.background->size() >= 3) {
        const auto &c = *state.background;
        return {toByte(c[0]), toByte(c[1]), toByte(c[2]), c.size() >= 4 ? toByte(c[3]) : uint8_t{255}};
    }
    if (state.args.color_mode == ColorMode::Light)
        return {255, 255, 255, 255};
    return {30, 30, 34, 255};
}

} // namespace

Frame renderFrame(const Plotter::State &state, std::optional<Region> region) {
    Region r = region.value_or(Region{0, 0, state.args.width, state.args.height});
    Frame frame;
    frame.width = r.width;
    frame.height = r.height;
    const Rgba bg = backgroundOf(state);
    const size_t pixels = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
    frame.rgba.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
        frame.rgba[4 * i] = bg.r;
        frame.rgba[4 * i + 1] = bg.g;
        frame.rgba[4 * i + 2] = bg.b;
        frame.rgba[4 * i + 3] = bg.a;
    }
    return frame;
}

} // namespace mirovanta
