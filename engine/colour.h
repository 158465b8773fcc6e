// Colour and blending: RGBA pixels, the colours the module passes, and
// blending one colour over pixels, once or many times. Inline: the pixel
// buffer blends a pixel at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mirovanta {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Colours arrive as RGBA components in 0..1; fewer than three components
// mean "use the default", a missing alpha means opaque.
Rgba toRgba(const std::vector<float> &components, Rgba fallback);
// The colour with its alpha scaled by coverage (0..1), for strokes thinner
// than a pixel.
Rgba withCoverage(Rgba color, double coverage);

// x / 255 rounded, for x in 0..255*255
inline uint32_t div255(uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Blending one colour over pixels.
struct Blend {
    explicit Blend(Rgba c) : a(c.a), keep(255u - c.a), r(c.r * a), g(c.g * a), b(c.b * a) {}
    void over(uint8_t *p) const {
        p[0] = static_cast<uint8_t>(div255(r + p[0] * keep));
        p[1] = static_cast<uint8_t>(div255(g + p[1] * keep));
        p[2] = static_cast<uint8_t>(div255(b + p[2] * keep));
        p[3] = static_cast<uint8_t>(a + div255(p[3] * keep));
    }
    uint32_t a, keep, r, g, b;
};

// A pixel blended `times` times over with one colour. Rounding makes that no
// single blend, so the results are kept for the last few pixel values met:
// runs of equal pixels, as a pane's background is between grid lines, cost
// one look-up a pixel.
// Each channel's blend is a non-decreasing map of the channel's value, so
// blending again and again settles on a value that blending keeps, after at
// most 255 steps: from there on, any number of blends gives that value.
class RepeatedBlend {
public:
    explicit RepeatedBlend(Rgba color) : blend_(color) {}
    void over(uint8_t *p, size_t times) {
        uint32_t value;
        std::memcpy(&value, p, 4);
        Results *kept = kept_;
        while (kept != kept_ + kKept && !(!kept->blends.empty() && kept->blends.front() == value))
            ++kept;
        if (kept == kept_ + kKept) { // the least recently started gives way
            kept = &kept_[next_];
            next_ = (next_ + 1) % kKept;
            kept->blends.assign(1, value);
            kept->settled = false;
        }
        std::vector<uint32_t> &blends = kept->blends;
        while (!kept->settled && blends.size() <= times) {
            uint32_t blended = blends.back();
            blend_.over(reinterpret_cast<uint8_t *>(&blended));
            kept->settled = blended == blends.back();
            if (!kept->settled)
                blends.push_back(blended);
        }
        std::memcpy(p, &blends[std::min(times, blends.size() - 1)], 4);
    }

private:
    struct Results {
        std::vector<uint32_t> blends; // a pixel blended 0, 1, 2, ... times
        bool settled = false;         // whether blending the last again keeps it
    };
    static constexpr size_t kKept = 4;
    Blend blend_;
    Results kept_[kKept];
    size_t next_ = 0;
};

} // namespace mirovanta
