// The plain loop that makes the toy generator's draws into five vectors: the
// compute floor of get_toy_candlestick_data's arrays, timed beside the
// module's own generator source compiled into the same program.
//     toy_floor N SEED REPEATS  ->  floor_s floor_checksum module_s module_checksum
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "toy_series.h"

namespace {

// Shared by every Normal and by uniform(), so the order of draws across generators decides each
// value; floorRun resets it before each run.
uint32_t state;

inline float uniform() {
    // The product is formed in 64 bits because 16807 times a state near 2^31 does not fit in 32.
    state = static_cast<uint32_t>(uint64_t{16807} * state % 2147483647u);
    // state - 1 is converted to float, which keeps 24 significant bits, so a state near the top
    // rounds up. For example, 2147483645 becomes 2147483648.0f and gives exactly 1.0.
    const float u = static_cast<float>(state - 1) * 0x1p-31f;
    // Such a 1.0 is clamped to the largest float below one, so u stays in [0, 1).
    return u >= 1.0f ? 0x1.fffffep-1f : u;
}

// Each call either returns the second value left over from the previous draw or draws a fresh
// pair. saved and have must start as 0 and false.
struct Normal {
    float mean, sd, saved;
    bool have;
    float operator()() {
        if (have) {
            have = false;
            return saved * sd + mean;
        }
        float a, b, r2;
        do {
            const float u1 = uniform();
            const float u2 = uniform();
            a = 2.0f * u1 - 1.0f;
            b = 2.0f * u2 - 1.0f;
            r2 = a * a + b * b;
        } while (r2 > 1.0f || r2 == 0.0f);
        // For example, a = 0.6 and b = 0 give r2 = 0.36 and m ≈ 2.38, so saved ≈ 1.43 and this
        // call returns the mean.
        const float m = std::sqrt(-2.0f * std::log(r2) / r2);
        saved = a * m;
        have = true;
        return b * m * sd + mean;
    }
};

// The raw bit patterns are summed, so a change in any bit of any value almost always changes the
// result, even where printed decimals would agree.
unsigned long long bitSum(const std::vector<float> &series) {
    unsigned long long sum = 0;
    for (float value : series) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        sum += bits;
    }
    return sum;
}

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The plain loop: the compute floor.
double floorRun(size_t n, uint32_t seed, unsigned long long &checksum) {
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<float> open(n), high(n), low(n), close(n), volume(n);
    // A zero state would stay zero under the multiplication, so it becomes 1. For example, a seed
    // of 2147483647 reduces to 0 and is then set to 1.
    state = seed % 2147483647u;
    if (state == 0)
        state = 1;
    Normal error{0.0f, 2.0f, 0.0f, false}, hl{0.0f, 0.5f, 0.0f, false};
    Normal vol{1000.0f, 250.0f, 0.0f, false};
    const float phi = 0.999999f;
    float o = 2000.0f;
    for (size_t i = 0; i < n; ++i) {
        // The draws happen in a fixed order per bar (error, two hl, then vol), and all of them
        // come from one shared state.
        const float c = phi * o + error();
        const float top = o > c ? o : c, bottom = o < c ? o : c;
        // The larger of open and close is raised and the smaller lowered by absolute draws, so low
        // ≤ open, close ≤ high holds for every bar.
        const float h = top + std::fabs(hl());
        const float l = bottom - std::fabs(hl());
        const float v = vol();
        open[i] = o, high[i] = h, low[i] = l, close[i] = c, volume[i] = 10.0f > v ? 10.0f : v;
        // The next bar opens at this close.
        o = c;
    }
    // The clock stops before the checksum, so only allocation and generation are timed.
    const double seconds = since(t0);
    checksum = bitSum(open) + bitSum(high) + bitSum(low) + bitSum(close) + bitSum(volume);
    return seconds;
}

// The module's array part: its generator, then one new buffer per series holding a copy.
double moduleRun(size_t n, uint32_t seed, unsigned long long &checksum) {
    const auto t0 = std::chrono::steady_clock::now();
    const quintarel::ToyCandlestickDataArgs args{
        0.999999f, 2000.0f, std::nullopt, std::chrono::duration<float>(60.0f), 2.0f, 0.5f,
        1000.0f, 250.0f, 10.0f, seed};
    quintarel::ToySeries s = quintarel::drawToySeries(n, seed, args);
    std::unique_ptr<float[]> copies[5];
    int k = 0;
    for (std::vector<float> *series : {&s.open, &s.high, &s.low, &s.close, &s.volume}) {
        // Each series is copied into a new buffer and its vector is released at once, so at most
        // one extra series is held at a time.
        copies[k].reset(new float[n]);
        std::memcpy(copies[k++].get(), series->data(), n * sizeof(float));
        // Swapping with an empty vector frees the storage, which clear() would keep.
        std::vector<float>().swap(*series);
    }
    const double seconds = since(t0);
    checksum = 0;
    for (auto &copy : copies)
        checksum += bitSum(std::vector<float>(copy.get(), copy.get() + n));
    return seconds;
}

} // namespace

int main(int argc, char **argv) {
    const size_t n = std::strtoull(argv[1], nullptr, 10);
    const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const int repeats = std::atoi(argv[3]);
    // Starting at 1e300 lets the first run's time win the min. With repeats of zero or less, 1e300
    // and zero sums are printed.
    double floorBest = 1e300, moduleBest = 1e300;
    unsigned long long floorSum = 0, moduleSum = 0;
    for (int r = 0; r < repeats; ++r) {
        // Each repeat reseeds, so the checksums stay the same across repeats, and only the fastest
        // time of each path is kept.
        floorBest = std::min(floorBest, floorRun(n, seed, floorSum));
        moduleBest = std::min(moduleBest, moduleRun(n, seed, moduleSum));
    }
    std::printf("%.9f %llu %.9f %llu\n", floorBest, floorSum, moduleBest, moduleSum);
}
