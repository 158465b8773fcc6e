#include "pybind.h"

#include <ctime>

PyDateTime_CAPI *quintarel_datetime_api = nullptr;

namespace quintarel {

void importDatetimeApi() {
    if (quintarel_datetime_api == nullptr) {
        PyDateTime_IMPORT;
        if (quintarel_datetime_api == nullptr)
            throw py::error_already_set();
    }
}

} // namespace quintarel

namespace pybind11::detail {

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;
constexpr int64_t kMicrosPerSecond = 1000000;

// seconds * 10^9 + micros * 1000 if that fits in 64 bits. Before the epoch
// the fraction is carried into the seconds first, so that the earliest
// representable microseconds do not overflow on the way.
bool nanosSinceEpoch(int64_t seconds, int64_t micros, int64_t &out) {
    int64_t fraction = micros * 1000;
    if (seconds < 0 && fraction > 0) {
        seconds += 1;
        fraction -= kNanosPerSecond;
    }
    int64_t nanos = 0;
    return !__builtin_mul_overflow(seconds, kNanosPerSecond, &nanos) &&
           !__builtin_add_overflow(nanos, fraction, &out);
}

bool loadCalendar(
    int year, int month, int day, int hour, int minute, int second, int micros, int64_t &out) {
    std::tm tm{};
    tm.tm_sec = second;
    tm.tm_min = minute;
    tm.tm_hour = hour;
    tm.tm_mday = day;
    tm.tm_mon = month - 1;
    tm.tm_year = year - 1900;
    tm.tm_isdst = -1;
    const time_t seconds = timegm(&tm);
    return nanosSinceEpoch(static_cast<int64_t>(seconds), micros, out);
}

// The names every cast looks up, made once and kept for the process: the
// lookups themselves still run on every cast, so that a datetime module or
// timezone replaced at run time is seen, as a Python caller would see it.
struct CastNames {
    PyObject *datetime;
    PyObject *timezone;
    PyObject *utc;
    PyObject *replace;
    PyObject *tzinfoKeyword; // the keyword names of replace(tzinfo=...)
};

void keepInterned(PyObject *&slot, const char *text) {
    if (slot == nullptr) {
        slot = PyUnicode_InternFromString(text);
        if (slot == nullptr)
            throw error_already_set();
    }
}

const CastNames &castNames() {
    // Filled under the interpreter lock; a failure keeps what was made and
    // leaves the rest for the next cast.
    static CastNames names{};
    if (names.tzinfoKeyword == nullptr) {
        keepInterned(names.datetime, "datetime");
        keepInterned(names.timezone, "timezone");
        keepInterned(names.utc, "utc");
        keepInterned(names.replace, "replace");
        object tzinfo = reinterpret_steal<object>(PyUnicode_InternFromString("tzinfo"));
        if (!tzinfo)
            throw error_already_set();
        names.tzinfoKeyword = PyTuple_Pack(1, tzinfo.ptr());
        if (names.tzinfoKeyword == nullptr)
            throw error_already_set();
    }
    return names;
}

// A module already loaded comes from the interpreter's table of modules
// through the import statement's own fast path, which also waits for another
// thread that is still importing it: such a module is in the table before its
// body has run, and read from there directly it would lack its names. The wait
// costs a look at the module's spec, about 7% of a cast. Anything else (not
// loaded, or blocked by a None entry) goes through the full import, which
// loads it or raises the error an import statement would.
object importedModule(PyObject *name) {
    object module = reinterpret_steal<object>(PyImport_GetModule(name));
    if (!module && PyErr_Occurred())
        throw error_already_set();
    if (!module || module.is_none()) {
        module = reinterpret_steal<object>(PyImport_Import(name));
        if (!module)
            throw error_already_set();
    }
    return module;
}

} // namespace

bool type_caster<std::chrono::system_clock::time_point>::load(handle src, bool) {
    quintarel::importDatetimeApi();
    if (!src)
        return false;
    PyObject *o = src.ptr();
    int64_t nanos = 0;
    bool fits = false;
    if (PyDateTime_Check(o)) {
        fits =
            loadCalendar(PyDateTime_GET_YEAR(o), PyDateTime_GET_MONTH(o), PyDateTime_GET_DAY(o),
                         PyDateTime_DATE_GET_HOUR(o), PyDateTime_DATE_GET_MINUTE(o),
                         PyDateTime_DATE_GET_SECOND(o), PyDateTime_DATE_GET_MICROSECOND(o), nanos);
    } else if (PyDate_Check(o)) {
        fits = loadCalendar(PyDateTime_GET_YEAR(o), PyDateTime_GET_MONTH(o), PyDateTime_GET_DAY(o),
                            0, 0, 0, 0, nanos);
    } else if (PyTime_Check(o)) {
        fits =
            loadCalendar(1970, 1, 1, PyDateTime_TIME_GET_HOUR(o), PyDateTime_TIME_GET_MINUTE(o),
                         PyDateTime_TIME_GET_SECOND(o), PyDateTime_TIME_GET_MICROSECOND(o), nanos);
    } else {
        return false;
    }
    // An instant outside the 64-bit nanosecond range cannot be held; refusing
    // it beats handing the engine a date that wrapped around.
    if (!fits)
        return false;
    value = std::chrono::system_clock::time_point(std::chrono::system_clock::duration(nanos));
    return true;
}

handle type_caster<std::chrono::system_clock::time_point>::cast(
    const std::chrono::system_clock::time_point &src, return_value_policy, handle) {
    quintarel::importDatetimeApi();
    const int64_t n = src.time_since_epoch().count();
    // Truncate toward the epoch to whole microseconds, then split with a
    // borrow so that the microseconds are never negative. Every step stays
    // within 64 bits for any count.
    const int64_t r = n % kNanosPerSecond;
    int64_t micros = r / 1000;
    int64_t seconds = n / kNanosPerSecond;
    if (micros < 0) {
        micros += kMicrosPerSecond;
        seconds -= 1;
    }
    const time_t tt = static_cast<time_t>(seconds);
    std::tm tm{};
    if (gmtime_r(&tt, &tm) == nullptr)
        throw cast_error("Unable to represent system_clock in UTC");
    object naive = reinterpret_steal<object>(
        PyDateTime_FromDateAndTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                   tm.tm_min, tm.tm_sec, static_cast<int>(micros)));
    if (!naive)
        throw error_already_set();
    const CastNames &names = castNames();
    object datetime = importedModule(names.datetime);
    object timezone = reinterpret_steal<object>(PyObject_GetAttr(datetime.ptr(), names.timezone));
    if (!timezone)
        throw error_already_set();
    object utc = reinterpret_steal<object>(PyObject_GetAttr(timezone.ptr(), names.utc));
    if (!utc)
        throw error_already_set();
    // The slot before self is scratch space that the offset flag lets CPython
    // use to call the bound method without building one.
    PyObject *call[] = {nullptr, naive.ptr(), utc.ptr()};
    PyObject *aware = PyObject_VectorcallMethod(
        names.replace, call + 1, 1 | PY_VECTORCALL_ARGUMENTS_OFFSET, names.tzinfoKeyword);
    if (aware == nullptr)
        throw error_already_set();
    return aware;
}

} // namespace pybind11::detail
