// The list methods of StringVector and DatetimeVector that stay safe while
// the vector changes under them or is their own argument, replacing
// bind_vector's; and the vector iterator that goes with them. Used by
// vectors.cpp, which registers the two classes.
#pragma once

#include "pybind.h"

#include <memory>
#include <stdexcept>
#include <utility>

namespace quintarel {

// A slice's bounds for the vector as it is once they are read: reading them
// may run Python code (__index__) that resizes the vector.
struct SliceRange {
    Py_ssize_t start = 0;
    Py_ssize_t step = 0;
    Py_ssize_t length = 0;

    // The i-th position, for i below length. Positions are reckoned from the
    // start rather than stepped to, since one step past the last may lie
    // beyond what a Py_ssize_t holds (a step can be as large as the type).
    size_t at(Py_ssize_t i) const { return static_cast<size_t>(start + i * step); }
};

template <typename Vector> SliceRange sliceOf(const py::slice &slice, const Vector &vector) {
    SliceRange range;
    Py_ssize_t stop = 0;
    if (PySlice_Unpack(slice.ptr(), &range.start, &stop, &range.step) < 0)
        throw py::error_already_set();
    range.length = PySlice_AdjustIndices(static_cast<Py_ssize_t>(vector.size()), &range.start,
                                         &stop, range.step);
    return range;
}

// The next item, or null once the iterator is exhausted.
template <typename Vector> const typename Vector::value_type *nextItem(VectorIterator<Vector> &it) {
    if (it.done || it.index >= it.vector->size()) {
        // Once finished it stays finished, even if the vector grows.
        it.done = true;
        return nullptr;
    }
    return &(*it.vector)[it.index++];
}

// next() and for loops reach the iterator through its type's slot, which
// would otherwise go through the method dispatcher on every item; the slot
// calls the same step directly. StopIteration is the null result without an
// error set, as the slot's protocol has it.
template <typename Vector> PyObject *iterNext(PyObject *self) noexcept {
    using T = typename Vector::value_type;
    try {
        auto &it = py::cast<VectorIterator<Vector> &>(py::handle(self));
        const T *item = nextItem(it);
        if (item == nullptr)
            return nullptr;
        return py::detail::make_caster<T>::cast(*item, py::return_value_policy::copy, py::handle())
            .ptr();
    } catch (py::error_already_set &e) {
        e.restore();
    } catch (...) {
        py::detail::try_translate_exceptions();
    }
    return nullptr;
}

template <typename Vector> void registerIterator() {
    using Iterator = VectorIterator<Vector>;
    using T = typename Vector::value_type;
    if (py::detail::get_type_info(typeid(Iterator), false))
        return;
    py::class_<Iterator> iterator(py::handle(), "iterator", py::module_local());
    iterator
        .def(
            "__iter__", [](Iterator &it) -> Iterator & { return it; }, py::pos_only())
        .def(
            "__next__",
            [](Iterator &it) -> const T & {
                const T *item = nextItem(it);
                if (item == nullptr)
                    throw py::stop_iteration();
                return *item;
            },
            py::pos_only(), py::return_value_policy::copy);
    auto *type = reinterpret_cast<PyTypeObject *>(iterator.ptr());
    type->tp_iternext = &iterNext<Vector>;
    PyType_Modified(type);
}

// Methods of bind_vector that assume the vector neither changes under them
// nor is their own argument, replaced under the same names, signatures and
// docstrings. The first overload of each name replaces the attribute in place
// (keeping its position in the class); the rest chain after it as before.
template <typename Vector, typename Class> void replaceUnsafeMethods(Class &cls) {
    using T = typename Vector::value_type;
    using DiffType = typename Vector::difference_type;
    const py::sibling replace{py::none()};
    auto wrapIndex = [](DiffType i, size_t size) {
        if (i < 0)
            i += static_cast<DiffType>(size);
        if (i < 0 || static_cast<size_t>(i) >= size)
            throw py::index_error();
        return static_cast<size_t>(i);
    };

    cls.def(
        "extend",
        [](Vector &v, const Vector &src) {
            if (&src == &v) {
                Vector copy(src);
                v.insert(v.end(), copy.begin(), copy.end());
            } else {
                v.insert(v.end(), src.begin(), src.end());
            }
        },
        py::arg("L"), "Extend the list by appending all the items in the given list", replace);
    // Items are appended as they come, as a list's extend does, so the
    // iteration sees the ones already appended. An item that does not convert
    // takes back this call's items, but only while the vector's size shows
    // that nothing else changed it: once the iteration has resized it, this
    // call's items can no longer be told from the others and stay, as they
    // would in a list. An error of the iteration itself keeps them too.
    cls.def(
        "extend",
        [](Vector &v, const py::iterable &it) {
            const size_t hint = py::len_hint(it);
            const size_t oldSize = v.size();
            v.reserve(oldSize + hint);
            size_t added = 0;
            bool undisturbed = true;
            try {
                for (py::handle h : it) {
                    undisturbed = undisturbed && v.size() == oldSize + added;
                    v.push_back(h.cast<T>());
                    ++added;
                }
            } catch (const py::cast_error &) {
                if (undisturbed)
                    v.erase(v.end() - static_cast<DiffType>(added), v.end());
                throw;
            }
        },
        py::arg("L"), "Extend the list by appending all the items in the given list");

    cls.def(
        "__setitem__",
        [wrapIndex](Vector &v, DiffType i, const T &t) { v[wrapIndex(i, v.size())] = t; }, replace);
    cls.def(
        "__setitem__",
        [](Vector &v, const py::slice &slice, const Vector &value) {
            const SliceRange range = sliceOf(slice, v);
            if (static_cast<size_t>(range.length) != value.size())
                throw std::runtime_error(
                    "Left and right hand size of slice assignment have different sizes!");
            // Read from a copy when the vector is assigned to its own slice.
            const Vector copy = &value == &v ? value : Vector();
            const Vector &source = &value == &v ? copy : value;
            for (Py_ssize_t i = 0; i < range.length; ++i)
                v[range.at(i)] = source[static_cast<size_t>(i)];
        },
        "Assign list elements using a slice object");

    cls.def(
        "__delitem__",
        [wrapIndex](Vector &v, DiffType i) {
            v.erase(v.begin() + static_cast<DiffType>(wrapIndex(i, v.size())));
        },
        "Delete the list elements at index ``i``", replace);
    cls.def(
        "__delitem__",
        [](Vector &v, const py::slice &slice) {
            const SliceRange range = sliceOf(slice, v);
            if (range.length == 0)
                return;
            // One pass from the lowest position up: each item that stays moves
            // down once, over the gap the deleted ones before it left.
            size_t next = range.at(range.step > 0 ? 0 : range.length - 1);
            const size_t stride = static_cast<size_t>(range.step > 0 ? range.step : -range.step);
            size_t kept = next;
            Py_ssize_t toDelete = range.length;
            for (size_t i = next; i < v.size(); ++i) {
                if (toDelete > 0 && i == next) {
                    --toDelete;
                    next += stride; // below the size plus a Py_ssize_t: no wrap
                    continue;
                }
                v[kept++] = std::move(v[i]);
            }
            v.erase(v.begin() + static_cast<DiffType>(kept), v.end());
        },
        "Delete list elements using a slice object");

    cls.def(
        "__getitem__",
        [](const Vector &v, const py::slice &slice) -> Vector * {
            const SliceRange range = sliceOf(slice, v);
            auto items = std::make_unique<Vector>();
            items->reserve(static_cast<size_t>(range.length));
            for (Py_ssize_t i = 0; i < range.length; ++i)
                items->push_back(v[range.at(i)]);
            return items.release();
        },
        py::arg("s"), "Retrieve list elements using a slice object", replace);
    cls.def(
        "__getitem__",
        [wrapIndex](Vector &v, DiffType i) -> T & { return v[wrapIndex(i, v.size())]; },
        py::return_value_policy::reference_internal);

    registerIterator<Vector>();
    cls.def(
        "__iter__",
        [](const Vector &v) -> py::typing::Iterator<T> {
            return py::cast(VectorIterator<Vector>{&v});
        },
        py::keep_alive<0, 1>(), replace);
}

} // namespace quintarel
