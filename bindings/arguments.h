// The argument types the adapters take, each converted by its caster in
// pybind.h, which includes this header after pybind11's.
#pragma once

#include <chrono>
#include <cstddef>

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace quintarel {

// An array argument as numpy made it (with forcecast), together with the
// object the caller passed, so that the adapter can tell a zero-copy view of
// the caller's buffer from a conversion it must keep alive itself.
template <typename T> struct ArrayArg {
    py::handle passed;
    py::object array;
};

// Any other argument the engine keeps a reference into, converted as T,
// together with the object the caller passed.
template <typename T> struct Passed {
    py::handle passed;
    T value;
};

// The iterator of StringVector and DatetimeVector. It iterates by index and
// checks the index against the vector's size at every step, as a list
// iterator does: the vector may grow, shrink or move its storage between two
// steps, and items appended meanwhile are yielded too.
template <typename Vector> struct VectorIterator {
    const Vector *vector; // kept alive by __iter__'s keep_alive
    size_t index = 0;
    bool done = false;
};

// time_resolution as get_toy_candlestick_data receives it: converted like any
// duration<float>, except that a timedelta too long for 64-bit microseconds is
// refused rather than wrapped around into some unrelated step.
struct TimeResolution {
    std::chrono::duration<float> seconds;
};

} // namespace quintarel
