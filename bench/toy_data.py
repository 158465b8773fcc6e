"""Cost of get_toy_candlestick_data per bar, against two floors measured in the same run.

    python bench/toy_data.py [N] [repeats]

Needs the installed module, g++ and this source tree. Floors:
- arrays: a plain C++ loop making the same draws into five vectors, compiled here with the
  module's optimisation and floating-point options;
- dates: the cheapest way to build the same number of aware UTC datetimes in pure Python.

The module makes arrays and dates in one call, so the array part is timed on the module's own
generator source (sample_data/toy_series.cpp), compiled into the same C++ program as the floor,
together with the copy of each series into a new buffer that the module makes for numpy; the
dates part is the rest of the call. Prints figures only; never fails on a time.
"""

import datetime as dt
import gc
import itertools
import operator
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy as np

from harness import emit, row

import quintarel

ROOT = Path(__file__).resolve().parent.parent
SEED = 12345
START = dt.datetime(2024, 1, 1, tzinfo=dt.timezone.utc)
STEP = dt.timedelta(minutes=1)

FLOOR_SOURCE = r"""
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

uint32_t state;

inline float uniform() {
    state = static_cast<uint32_t>(uint64_t{16807} * state % 2147483647u);
    const float u = static_cast<float>(state - 1) * 0x1p-31f;
    return u >= 1.0f ? 0x1.fffffep-1f : u;
}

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
        const float m = std::sqrt(-2.0f * std::log(r2) / r2);
        saved = a * m;
        have = true;
        return b * m * sd + mean;
    }
};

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
    state = seed % 2147483647u;
    if (state == 0)
        state = 1;
    Normal error{0.0f, 2.0f, 0.0f, false}, hl{0.0f, 0.5f, 0.0f, false};
    Normal vol{1000.0f, 250.0f, 0.0f, false};
    const float phi = 0.999999f;
    float o = 2000.0f;
    for (size_t i = 0; i < n; ++i) {
        const float c = phi * o + error();
        const float top = o > c ? o : c, bottom = o < c ? o : c;
        const float h = top + std::fabs(hl());
        const float l = bottom - std::fabs(hl());
        const float v = vol();
        open[i] = o, high[i] = h, low[i] = l, close[i] = c, volume[i] = 10.0f > v ? 10.0f : v;
        o = c;
    }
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
        copies[k].reset(new float[n]);
        std::memcpy(copies[k++].get(), series->data(), n * sizeof(float));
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
    double floorBest = 1e300, moduleBest = 1e300;
    unsigned long long floorSum = 0, moduleSum = 0;
    for (int r = 0; r < repeats; ++r) {
        floorBest = std::min(floorBest, floorRun(n, seed, floorSum));
        moduleBest = std::min(moduleBest, moduleRun(n, seed, moduleSum));
    }
    std::printf("%.9f %llu %.9f %llu\n", floorBest, floorSum, moduleBest, moduleSum);
}
"""


def best_of(repeats, run):
    """The shortest of `repeats` runs, in seconds, with the collector off as timeit does."""
    best = float("inf")
    for _ in range(repeats):
        gc.collect()
        gc.disable()
        try:
            start = time.perf_counter()
            run()
            best = min(best, time.perf_counter() - start)
        finally:
            gc.enable()
    return best


def checksum(result):
    keys = ("open", "high", "low", "close", "volume")
    return sum(int(result[key].view(np.uint32).sum(dtype=np.uint64)) for key in keys)


def compiled_parts(n, repeats):
    """(floor seconds, floor checksum, array-part seconds, array-part checksum)"""
    with tempfile.TemporaryDirectory() as tmp:
        source, binary = Path(tmp, "floor.cpp"), Path(tmp, "floor")
        source.write_text(FLOOR_SOURCE)
        subprocess.run(
            ["g++", "-std=c++17", "-O3", "-DNDEBUG", "-fno-fast-math", "-ffp-contract=off",
             f"-I{ROOT / 'sample_data'}", f"-I{ROOT / 'engine_api'}",
             str(source), str(ROOT / "sample_data" / "toy_series.cpp"), "-o", str(binary)],
            check=True,
        )
        out = subprocess.run([str(binary), str(n), str(SEED), str(repeats)], capture_output=True, text=True, check=True)
    floor, floor_sum, array_part, array_sum = out.stdout.split()
    return float(floor), int(floor_sum), float(array_part), int(array_sum)


def python_dates(n):
    # One datetime addition per date with the loop itself in C: the cheapest pure-Python way we know.
    return list(itertools.accumulate(itertools.repeat(STEP, n - 1), operator.add, initial=START))


def main():
    as_json = "--json" in sys.argv
    argv = [a for a in sys.argv if a != "--json"]
    n = int(argv[1]) if len(argv) > 1 else 1_000_000
    repeats = int(argv[2]) if len(argv) > 2 else 5
    if n < 1 or repeats < 1:
        sys.exit("N and repeats must be at least 1")
    per_bar = 1e9 / n

    def call():
        return quintarel.get_toy_candlestick_data(n, seed=SEED, start_date=START, time_resolution=STEP)

    result = call()
    module_sum, dates_right = checksum(result), result["dates"] == python_dates(n)
    del result
    floor, floor_sum, array_part, array_sum = compiled_parts(n, repeats)
    whole = best_of(repeats, call)
    dates_floor = best_of(repeats, lambda: python_dates(n))
    dates_part = whole - array_part

    if as_json:
        same = module_sum == array_sum == floor_sum and dates_right
        note = "" if same else "SERIES DIFFER"
        emit([
            row("get_toy_candlestick_data arrays", f"{n:,}", [array_part], [floor],
                "plain C++ loop, same draws", note),
            row("get_toy_candlestick_data dates", f"{n:,}", [dates_part], [dates_floor],
                "aware UTC datetimes built in Python", note),
            row("get_toy_candlestick_data whole call", f"{n:,}", [whole], [floor + dates_floor],
                "sum of both floors", note),
        ])
        return

    print(f"N = {n:,}, best of {repeats}, ns per bar")
    print(f"  same series from module, its compiled source, the floor: "
          f"{'yes' if module_sum == array_sum == floor_sum and dates_right else 'NO'}")
    print(f"  whole call                                {whole * per_bar:9.1f}")
    print(f"    array part (generator and copies)       {array_part * per_bar:9.1f}")
    print(f"    dates part (whole call - array part)    {dates_part * per_bar:9.1f}")
    print(f"  C++ floor, same draws                     {floor * per_bar:9.1f}")
    print(f"  pure-Python floor, aware UTC datetimes    {dates_floor * per_bar:9.1f}")
    print(f"  array part / C++ floor                    {array_part / floor:9.2f}x")
    print(f"  dates part / pure-Python floor            {dates_part / dates_floor:9.2f}x")


if __name__ == "__main__":
    main()
