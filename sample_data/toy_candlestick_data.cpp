// get_toy_candlestick_data's generator: a reproducible random candlestick
// series and its dates, in the form Plotter.candlestick takes.
#include "toy_candlestick_data.h"

#include <cmath>
#include <ctime>
#include <stdexcept>
#include <type_traits>

#include "toy_series.h"

namespace quintarel {

constexpr ToyCandlestickDataArgs defaultToyCandlestickDataArgs{
    0.999999f, 2000.0f, std::nullopt, std::chrono::duration<float>(1.0f), 2.0f, 0.5f, 1000.0f,
    250.0f,    10.0f,   std::nullopt};

static_assert(std::is_trivially_destructible_v<ToyCandlestickDataArgs>,
              "the default record must need no code at exit");

namespace {

using Nanoseconds = TimePoint::duration;

// The dates of a series: the first one and the step between two of them.
struct DateRun {
    TimePoint first;
    Nanoseconds step{0};
};

// 2020-01-01 00:00:00 read in the local zone as standard time.
TimePoint defaultStartDate() {
    std::tm tm{};
    tm.tm_year = 120;
    tm.tm_mday = 1;
    tm.tm_isdst = 0;
    const std::time_t seconds = std::mktime(&tm);
    if (seconds == static_cast<std::time_t>(-1))
        throw std::runtime_error("mktime cannot place 2020-01-01 00:00:00 in the local time zone");
    return TimePoint(std::chrono::seconds(seconds));
}

// Everything about the dates is settled before anything is drawn, so that a
// series that cannot be dated fails without work. A float's value times 10^9
// is exact in a double (24 + 21 significant bits), so the step is the exact
// value rounded once to the nearest nanosecond, halves away from zero; a
// chrono cast in float arithmetic would make 60 s into 60,000,002,048 ns.
DateRun planDates(size_t n,
                  const std::optional<TimePoint> &start_date,
                  std::chrono::duration<float> time_resolution) {
    const float seconds = time_resolution.count();
    if (!std::isfinite(seconds))
        throw std::invalid_argument("time_resolution must be finite");
    DateRun run{start_date ? *start_date : defaultStartDate()};
    if (n < 2)
        return run;
    const double step = std::round(static_cast<double>(seconds) * 1e9);
    int64_t span = 0;
    int64_t last = 0;
    if (!(std::fabs(step) < 0x1p63) ||
        __builtin_mul_overflow(static_cast<int64_t>(step), static_cast<int64_t>(n - 1), &span) ||
        __builtin_add_overflow(run.first.time_since_epoch().count(), span, &last))
        throw std::overflow_error("the dates of the series would leave the range of a time point "
                                  "(1677-09-21 to 2262-04-11 UTC): lower N or time_resolution");
    run.step = Nanoseconds(static_cast<int64_t>(step));
    return run;
}

uint32_t engineSeed(const std::optional<unsigned int> &seed) {
    if (seed)
        return *seed;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

} // namespace

ToyCandlestickData getToyCandlestickData(int N, const ToyCandlestickDataArgs &args) {
    // Exactly the text callers have always seen for a negative N: keep it.
    if (N < 0)
        throw std::length_error("cannot create std::vector larger than max_size()");
    const auto n = static_cast<size_t>(N);
    const DateRun dates = planDates(n, args.start_date, args.time_resolution);
    return {drawToySeries(n, engineSeed(args.seed), args), dates.first, dates.step};
}

} // namespace quintarel
