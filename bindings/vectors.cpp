// StringVector and DatetimeVector: opaque lists that the engine reads in
// place, each with an extra constructor from a Python list.
#include "pybind.h"

#include "register.h"

namespace quintarel {

namespace {

template <typename Vector>
void registerVector(py::module_ &m, const char *name) {
    py::bind_vector<Vector>(m, name).def(py::init([](const py::list &items) {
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
