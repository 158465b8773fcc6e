// Helpers shared by the method adapters and get_toy_candlestick_data.
#pragma once

#include "pybind.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace quintarel {

// A new one-dimensional array that owns a copy of `values`, so that it
// outlives the buffer they came from. Taking the vector by value lets a caller
// hand it over and have it freed as soon as it is copied, which keeps one copy
// rather than two in memory.
template <typename T> py::array_t<T> arrayCopyOf(std::vector<T> values) {
    py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
    if (!values.empty())
        std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(T));
    return array;
}

// What the engine is handed for an array: its first element and its count,
// always within the array's memory.
template <typename T> struct ArrayView {
    const T *data = nullptr;
    size_t count = 0;
    py::object converted; // set when the engine reads an array the caller does not hold
};

// The engine reads `count` consecutive elements from `data`, and may do so
// after the call returns, so an array whose elements are not one forward run
// of properly aligned values is copied into C order, and an array that is not
// the caller's own object is kept alive with the Plotter (see ConvertedTies).
template <typename T> ArrayView<T> toArrayView(const ArrayArg<T> &arg, const char *keyword) {
    constexpr int readable = py::array::c_style | py::detail::npy_api::NPY_ARRAY_ALIGNED_;
    auto array = py::reinterpret_borrow<py::array>(arg.array);
    if (array.ndim() == 0)
        throw std::invalid_argument(std::string(keyword) +
                                    " must be an array with at least one dimension");
    // The converting constructor raises numpy's own error (a MemoryError)
    // where ensure() would hand back an empty handle.
    if ((array.flags() & readable) != readable)
        array = py::array_t < T, readable | py::array::forcecast > (array);
    ArrayView<T> view;
    view.data = static_cast<const T *>(array.data());
    // A (n, 0) array has n rows but no elements to read.
    view.count = array.size() == 0 ? 0 : static_cast<size_t>(array.shape(0));
    if (array.ptr() != arg.passed.ptr())
        view.converted = std::move(array);
    return view;
}

inline py::handle pythonObjectOf(Plotter &plotter) {
    return py::detail::get_object_handle(&plotter, py::detail::get_type_info(typeid(Plotter)));
}

// Ties the objects the caller passed (None ties nothing) to the Plotter. The
// adapter does this first thing in its body: pybind11's keep_alive ties
// before the arguments convert, on every overload it tries, so a call that
// ends in TypeError would keep its arguments alive for the Plotter's life.
template <typename... Args> void tiePassed(Plotter &plotter, const Args &...args) {
    py::handle self = pythonObjectOf(plotter);
    (py::detail::keep_alive_impl(self, args.passed), ...);
}

// The arrays made for a call, tied to the Plotter beside the caller's objects
// before the engine sees them, and untied again unless the engine accepted
// the call: the engine may read them until the Plotter dies, while a refused
// call must not leave them behind. Tying allocates and may fail, so it is
// done while a failure still leaves the engine untouched; what follows the
// engine call, keeping the ties or taking them back, cannot fail. The views
// hold the arrays through the call itself.
class ConvertedTies {
public:
    template <typename... Views> explicit ConvertedTies(Plotter &plotter, const Views &...views) {
        static_assert(sizeof...(Views) <= kMaxArrays, "more arrays than a series call converts");
        (void(views.converted ? void(arrays_[count_++] = views.converted) : void()), ...);
        if (count_ == 0)
            return;
        nurse_ = pythonObjectOf(plotter);
        try {
            for (; tied_ < count_; ++tied_)
                py::detail::keep_alive_impl(nurse_, arrays_[tied_]);
        } catch (...) {
            untie();
            throw;
        }
    }
    ConvertedTies(const ConvertedTies &) = delete;
    ConvertedTies &operator=(const ConvertedTies &) = delete;
    ~ConvertedTies() {
        if (!kept_)
            untie();
    }

    // The engine accepted the call: the ties stand.
    void keep() noexcept { kept_ = true; }

private:
    // Takes back each tie made here. The Plotter's entry in pybind11's table
    // stays, even if emptied: pybind11 expects one for an object it has marked
    // as having tied objects. Nothing here allocates.
    void untie() noexcept {
        std::array<bool, kMaxArrays> found{};
        py::detail::with_internals([&](py::detail::internals &internals) {
            auto entry = internals.patients.find(nurse_.ptr());
            if (entry == internals.patients.end())
                return;
            auto &patients = entry->second;
            for (size_t i = tied_; i-- > 0;) {
                auto last = std::find(patients.rbegin(), patients.rend(), arrays_[i].ptr());
                if (last != patients.rend()) {
                    patients.erase(std::next(last).base());
                    found[i] = true;
                }
            }
        });
        for (size_t i = 0; i < tied_; ++i)
            if (found[i])
                arrays_[i].dec_ref();
        tied_ = 0;
    }

    static constexpr size_t kMaxArrays = 4; // candlestick's open, high, low and close
    std::array<py::handle, kMaxArrays> arrays_{};
    size_t count_ = 0;
    size_t tied_ = 0;
    py::handle nurse_;
    bool kept_ = false;
};

// A colour keyword that may be None: a list, an empty one included, reaches
// the engine as an engaged optional; only None leaves it empty.
using OptionalColour = std::optional<std::vector<float>>;

template <typename Vector>
using OptionalVectorRef = std::optional<std::reference_wrapper<const Vector>>;

// The dates of a series: None, or the vector inside a StringVector or
// DatetimeVector.
template <typename Vector> using DatesArg = Passed<OptionalVectorRef<Vector>>;

template <typename Vector> std::optional<DatesRef> toDatesRef(const DatesArg<Vector> &dates) {
    if (!dates.value)
        return std::nullopt;
    return DatesRef(std::cref(dates.value->get()));
}

template <typename Record> std::optional<Record> engaged(Record record) {
    return std::optional<Record>(std::move(record));
}

} // namespace quintarel
