// Every draw and every float32 rounding happens in a fixed order, so that a
// seed gives the same series bit for bit on every build. That rules out
// fast-math and the contraction of a product and a sum into one FMA; the build
// compiles this file with both off.
#include "toy_series.h"

#include <cmath>
#include <limits>

#ifdef __FAST_MATH__
#error "the toy series must not be compiled with fast-math: it changes the draws"
#endif

static_assert(std::numeric_limits<float>::is_iec559, "the draws assume IEEE single precision");

namespace quintarel {

namespace {

// The minimal standard generator of Park and Miller.
class MinimalStandardEngine {
public:
    static constexpr uint32_t kModulus = 2147483647;

    explicit MinimalStandardEngine(uint32_t seed) : x_(seed % kModulus) {
        if (x_ == 0)
            x_ = 1;
    }

    uint32_t operator()() {
        x_ = static_cast<uint32_t>(uint64_t{16807} * x_ % kModulus);
        return x_;
    }

private:
    uint32_t x_;
};

// One engine step scaled into [0, 1): the engine's range 2147483646, rounded
// to float32, is 2^31, and a result that rounds up to 1 is pulled back below
// it.
float uniformDraw(MinimalStandardEngine &engine) {
    const float u = static_cast<float>(engine() - 1) * 0x1p-31f;
    return u >= 1.0f ? 0x1.fffffep-1f : u;
}

// Marsaglia's polar method. Each pair of deviates serves two draws; the second
// is kept for the next one. The standard deviation is not checked: zero gives
// zero deviations and a negative one mirrors them, the engine being stepped
// either way.
class PolarNormal {
public:
    PolarNormal(float mean, float stddev) : mean_(mean), stddev_(stddev) {}

    float operator()(MinimalStandardEngine &engine) {
        if (haveSaved_) {
            haveSaved_ = false;
            return saved_ * stddev_ + mean_;
        }
        float a = 0.0f;
        float b = 0.0f;
        float r2 = 0.0f;
        do {
            const float u1 = uniformDraw(engine);
            const float u2 = uniformDraw(engine);
            a = 2.0f * u1 - 1.0f;
            b = 2.0f * u2 - 1.0f;
            r2 = a * a + b * b;
        } while (r2 > 1.0f || r2 == 0.0f);
        const float m = std::sqrt(-2.0f * std::log(r2) / r2);
        saved_ = a * m;
        haveSaved_ = true;
        return b * m * stddev_ + mean_;
    }

private:
    float mean_;
    float stddev_;
    float saved_ = 0.0f;
    bool haveSaved_ = false;
};

} // namespace

ToySeries drawToySeries(size_t n, uint32_t seed, const ToyCandlestickDataArgs &args) {
    ToySeries s{std::vector<float>(n), std::vector<float>(n), std::vector<float>(n),
                std::vector<float>(n), std::vector<float>(n)};
    MinimalStandardEngine engine(seed);
    PolarNormal error(0.0f, args.error_std);
    PolarNormal highLow(0.0f, args.high_low_std);
    PolarNormal volume(args.volume_mean, args.volume_std);
    const float phi = args.phi;
    const float volumeMin = args.volume_min;
    float open = args.start_value;
    for (size_t i = 0; i < n; ++i) {
        const float e = error(engine);
        const float close = phi * open + e;
        // The close wins a tie or an unordered comparison.
        const float top = open > close ? open : close;
        const float bottom = open < close ? open : close;
        const float h1 = highLow(engine);
        const float high = top + std::fabs(h1);
        const float h2 = highLow(engine);
        const float low = bottom - std::fabs(h2);
        const float v = volume(engine);
        s.open[i] = open;
        s.high[i] = high;
        s.low[i] = low;
        s.close[i] = close;
        s.volume[i] = volumeMin > v ? volumeMin : v;
        open = close;
    }
    return s;
}

} // namespace quintarel
