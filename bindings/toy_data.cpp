// get_toy_candlestick_data's Python face: the registration with its defaults,
// the conversion of time_resolution, and the result dictionary. The series
// itself comes from the generator in sample_data/.
#include "pybind.h"

#include <limits>
#include <stdexcept>

#include "adapters.h"
#include "register.h"
#include "toy_candlestick_data.h"

namespace pybind11::detail {

// A Python timedelta is converted exactly from its day, second and microsecond fields. Any other
// object goes to the wrapped Inner caster, and its result is taken as a float duration in seconds.
bool type_caster<quintarel::TimeResolution>::load(handle src, bool convert) {
    quintarel::importDatetimeApi();
    // importDatetimeApi has to run first, because PyDelta_Check and the DELTA field macros read
    // through the datetime C API that it loads.
    if (src && PyDelta_Check(src.ptr())) {
        // Counted in 128 bits, as a day count near the limit overflows
        // 64 bits on its own even where the whole timedelta fits.
        const __int128 micros = (__int128{PyDateTime_DELTA_GET_DAYS(src.ptr())} * 86400 +
                                 PyDateTime_DELTA_GET_SECONDS(src.ptr())) *
                                    1000000 +
                                PyDateTime_DELTA_GET_MICROSECONDS(src.ptr());
        // Python normalises seconds into 0..86399 and microseconds into 0..999999, with only days
        // negative. For example, timedelta(seconds=-1) is days -1 and seconds 86399, which gives
        // (-86400 + 86399) * 1000000 = -1000000.
        if (micros < std::numeric_limits<int64_t>::min() ||
            micros > std::numeric_limits<int64_t>::max())
            throw std::overflow_error("time_resolution does not fit in 64-bit microseconds "
                                      "(about 106751991 days either way): lower time_resolution");
        // A float holds about seven significant digits, so long resolutions are rounded. The exact
        // 128-bit count only guards the range.
        value.seconds = std::chrono::duration_cast<std::chrono::duration<float>>(
            std::chrono::microseconds(static_cast<int64_t>(micros)));
        return true;
    }
    Inner inner;
    if (!inner.load(src, convert))
        return false;
    value.seconds = cast_op<std::chrono::duration<float>>(std::move(inner));
    return true;
}

} // namespace pybind11::detail

namespace quintarel {
namespace {

// This is the bound body of get_toy_candlestick_data. The arguments go into the generator's
// argument struct in the order listed, and the series comes back as a dict of arrays plus a list
// of dates.
py::dict toyCandlestickData(int N,
                            float phi,
                            float start_value,
                            std::optional<TimePoint> start_date,
                            TimeResolution time_resolution,
                            float error_std,
                            float high_low_std,
                            float volume_mean,
                            float volume_std,
                            float volume_min,
                            std::optional<unsigned int> seed) {
    ToyCandlestickData data =
        getToyCandlestickData(N, {phi, start_value, start_date, time_resolution.seconds, error_std,
                                  high_low_std, volume_mean, volume_std, volume_min, seed});
    // The count is read before the arrays are moved out, since close's size cannot be relied on
    // after its move.
    const size_t n = data.series.close.size();
    py::dict result;
    result["open"] = arrayCopyOf(std::move(data.series.open));
    result["high"] = arrayCopyOf(std::move(data.series.high));
    result["low"] = arrayCopyOf(std::move(data.series.low));
    result["close"] = arrayCopyOf(std::move(data.series.close));
    result["volume"] = arrayCopyOf(std::move(data.series.volume));
    py::list dates;
    // Each date goes through py::cast separately, so "dates" is a Python list rather than an
    // array.
    for (size_t i = 0; i < n; ++i)
        dates.append(py::cast(data.date(i)));
    result["dates"] = std::move(dates);
    return result;
}

} // namespace

void registerToyData(py::module_ &m) {
    // The timedelta default below is made through the shared datetime pointer.
    importDatetimeApi();
    // Every default shown in the Python signature and used when an argument is omitted comes from
    // defaultToyCandlestickDataArgs; N alone has none.
    const ToyCandlestickDataArgs &d = defaultToyCandlestickDataArgs;
    m.def("get_toy_candlestick_data", &toyCandlestickData, py::arg("N"), py::arg_v("phi", d.phi),
          py::arg_v("start_value", d.start_value), py::arg_v("start_date", d.start_date),
          py::arg_v("time_resolution", d.time_resolution), py::arg_v("error_std", d.error_std),
          py::arg_v("high_low_std", d.high_low_std), py::arg_v("volume_mean", d.volume_mean),
          py::arg_v("volume_std", d.volume_std), py::arg_v("volume_min", d.volume_min),
          py::arg_v("seed", d.seed));
}

} // namespace quintarel
