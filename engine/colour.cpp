/*
 * Converts 0..1 float colour components to bytes and scales a colour's alpha by fractional
 * coverage.
 */
#include "colour.h"

#include <cmath>

namespace mirovanta {

namespace {

uint8_t toByte(float component) {
    if (!(component > 0.0f)) // NaN too
        return 0;
    if (component >= 1.0f)
        return 255;
    // Rounds to nearest, so 0.5 gives lround(127.5) = 128.
    return static_cast<uint8_t>(std::lround(component * 255.0f));
}

} // namespace

Rgba toRgba(const std::vector<float> &c, Rgba fallback) {
    if (c.size() < 3)
        return fallback;
    return {toByte(c[0]), toByte(c[1]), toByte(c[2]), c.size() >= 4 ? toByte(c[3]) : uint8_t{255}};
}

Rgba withCoverage(Rgba color, double coverage) {
    if (coverage >= 1.0)
        return color;
    // Zero, negative or NaN coverage keeps the channels but makes the colour transparent.
    if (!(coverage > 0.0))
        return {color.r, color.g, color.b, 0};
    color.a = static_cast<uint8_t>(std::lround(color.a * coverage));
    return color;
}

} // namespace mirovanta
