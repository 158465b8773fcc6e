// Test-only module: what the stand-in engine received, its construction and
// destruction counts, armed failures, and direct access to the time-point
// conversion. Built only for the test suite.
#include "pybind.h"

#include "journal.h"

namespace {

namespace journal = mirovanta_journal;

// Forward-declared because Values and Records convert into each other recursively.
py::object toPython(const journal::Value &value);

// Keys follow field order, since a Python dict keeps insertion order.
py::dict toPython(const journal::Record &record) {
    py::dict d;
    for (const auto &[name, value] : record)
        d[py::str(name)] = toPython(value);
    return d;
}

py::object toPython(const journal::Value &value) {
    return std::visit(
        [](const auto &v) -> py::object {
            using T = std::decay_t<decltype(v)>;
            // monostate, an empty optional, becomes None.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return py::none();
            } else if constexpr (std::is_same_v<T, journal::List>) {
                py::list list;
                // Each element is converted recursively, so nested records and lists come out as
                // nested dicts and lists.
                for (const auto &item : v)
                    list.append(toPython(item));
                return std::move(list);
            } else if constexpr (std::is_same_v<T, journal::Record>) {
                return toPython(v);
            } else if constexpr (std::is_same_v<T, std::string>) {
                // Engine strings are bytes; tests compare them as bytes.
                return py::bytes(v);
            } else {
                // The remaining alternatives are bool, int64, uint64 and double, cast to Python
                // bool, int and float.
                return py::cast(v);
            }
        },
        value.v);
}

py::dict entryToPython(const journal::Entry &entry) {
    py::dict d = toPython(entry.args);
    // "call" is set after the arguments, so it replaces any argument field with that name.
    d["call"] = entry.call;
    return d;
}

const Plotter &enginePlotter(py::handle plotter) {
    // An object that is not a bound Plotter raises a pybind11 cast error here.
    return plotter.cast<const Plotter &>();
}

} // namespace

PYBIND11_MODULE(mirovanta_journal, m) {
    // Journalling is switched on at import, so only processes that load this test module pay for
    // copying arguments.
    journal::setEnabled(true);
    m.def("entries", [](py::handle plotter) {
        py::list list;
        for (const auto &entry : journal::entries(enginePlotter(plotter)))
            list.append(entryToPython(entry));
        return list;
    });
    m.def("clear", [](py::handle plotter) {
        // The cast is needed because enginePlotter returns a const reference while clear takes a
        // mutable one.
        journal::clear(const_cast<Plotter &>(enginePlotter(plotter)));
    });
    m.def("last_construction", [] { return entryToPython(journal::lastConstruction()); });
    m.def("counts", [] { return py::make_tuple(journal::constructed(), journal::destroyed()); });
    m.def("arm_failure", [](const std::string &kind, const std::string &message) {
        if (!journal::armFailure(kind, message))
            throw py::value_error("unknown failure kind: " + kind);
    });
    m.def("capacity", [] { return journal::kJournalCapacity; });
    // The address of the vector held inside a StringVector or DatetimeVector.
    m.def("vector_address", [](py::handle vector) -> uintptr_t {
        // A str is refused before either cast is tried.
        if (py::isinstance<py::str>(vector))
            throw py::type_error("expected a vector");
        // Tries the string vector first and falls back to the time-point vector. If both casts
        // fail, the second cast_error propagates.
        try {
            return reinterpret_cast<uintptr_t>(&vector.cast<const std::vector<std::string> &>());
        } catch (const py::cast_error &) {
            return reinterpret_cast<uintptr_t>(&vector.cast<const std::vector<TimePoint> &>());
        }
    });
    // These two functions expose the TimePoint conversion in both directions, so tests can check a
    // round trip of a raw nanosecond count.
    m.def("cast_time_point", [](int64_t nanos) { return TimePoint(TimePoint::duration(nanos)); });
    m.def("load_time_point", [](TimePoint t) { return t.time_since_epoch().count(); });
}
