// StringVector and DatetimeVector: opaque lists that the engine reads in
// place, each with an extra constructor from a Python list.
#include "pybind.h"

#include <ostream>
#include <type_traits>
#include <utility>

#include "list_methods.h"
#include "register.h"

namespace quintarel {

namespace {

template <typename T, typename = void> struct Streamable : std::false_type {};
template <typename T>
struct Streamable<T, std::void_t<decltype(std::declval<std::ostream &>() << std::declval<T>())>>
    : std::true_type {};

// bind_vector gives a vector class a __repr__ exactly when its element type
// can be written to a stream. Later C++ standards can write time points,
// which would give DatetimeVector a __repr__ it must not have.
static_assert(!Streamable<TimePoint>::value, "DatetimeVector must not gain a __repr__");
static_assert(Streamable<std::string>::value, "StringVector keeps its __repr__");

template <typename Vector> void registerVector(py::module_ &m, const char *name) {
    auto cls = py::bind_vector<Vector>(m, name);
    replaceUnsafeMethods<Vector>(cls);
    cls.def(py::init([](const py::list &items) {
        Vector vector;
        vector.reserve(items.size());
        for (py::handle item : items)
            vector.push_back(item.cast<typename Vector::value_type>());
        return vector;
    }));
}

} // namespace

void registerStringVector(py::module_ &m) {
    registerVector<std::vector<std::string>>(m, "StringVector");
}

void registerDatetimeVector(py::module_ &m) {
    registerVector<std::vector<TimePoint>>(m, "DatetimeVector");
}

} // namespace quintarel
