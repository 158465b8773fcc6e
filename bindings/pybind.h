// The first include of every binding source, and the one home of the
// module's type_caster specialisations. Our casters and opaque declarations
// must be seen by every translation unit that converts these types, or
// different units would disagree on how they convert.
#pragma once

// One process-wide pointer to the datetime module's C interface, shared by our
// time-point caster and pybind11's timedelta caster: datetime.h would give each
// translation unit its own copy.
#include <Python.h>
#include <datetime.h>
[[maybe_unused]] static PyDateTime_CAPI **const quintarel_unused_local_api = &PyDateTimeAPI;
extern "C" PyDateTime_CAPI *quintarel_datetime_api;
#define PyDateTimeAPI quintarel_datetime_api

#include <pybind11/chrono.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl_bind.h>

#include <string>
#include <vector>

#include "arguments.h"
#include "mirovanta.h"

namespace py = pybind11;

static_assert(std::is_same_v<TimePoint, std::chrono::system_clock::time_point>,
              "the engine's time point must be the system clock's");

namespace pybind11::detail {

// Time points cross as UTC: a datetime's calendar fields are read as UTC with
// its tzinfo ignored, and a time point comes back as an aware UTC datetime.
// This replaces pybind11's own caster, which reads local time. Defined in
// time_point.cpp.
template <> class type_caster<std::chrono::system_clock::time_point> {
public:
    PYBIND11_TYPE_CASTER(std::chrono::system_clock::time_point, const_name("datetime.datetime"));

    bool load(handle src, bool convert);
    static handle cast(const std::chrono::system_clock::time_point &src,
                       return_value_policy policy,
                       handle parent);
};

// An object whose __init__ never ran (made with Class.__new__) holds no C++
// object. Refusing it while converting keeps every method, and every argument
// of its type, from reaching storage that was never constructed: for the
// Plotter a null engine, for the list classes raw memory.
template <typename T> class initialised_caster : public type_caster_base<T> {
public:
    bool load(handle src, bool convert) {
        const type_info *info = get_type_info(typeid(T));
        if (info != nullptr && src && PyObject_TypeCheck(src.ptr(), info->type)) {
            auto v_h = reinterpret_cast<instance *>(src.ptr())->get_value_and_holder(info);
            if (!v_h.holder_constructed()) {
                auto name = handle(reinterpret_cast<PyObject *>(info->type))
                                .attr("__name__")
                                .cast<std::string>();
                throw type_error("the " + name + " was not initialised: " + name +
                                 ".__init__() was never called on it");
            }
        }
        return type_caster_base<T>::load(src, convert);
    }
};

template <> class type_caster<Plotter> : public initialised_caster<Plotter> {};

// The two list classes are opaque: Python sees StringVector and
// DatetimeVector, never a conversion to or from a Python list.
template <>
class type_caster<std::vector<std::string>> : public initialised_caster<std::vector<std::string>> {
};
template <>
class type_caster<std::vector<TimePoint>> : public initialised_caster<std::vector<TimePoint>> {};

// An iterator made with __new__ alone holds no vector to read.
template <typename Vector>
class type_caster<quintarel::VectorIterator<Vector>>
    : public initialised_caster<quintarel::VectorIterator<Vector>> {};

template <typename T> struct type_caster<quintarel::ArrayArg<T>> {
    using Array = array_t<T, array::forcecast>;
    PYBIND11_TYPE_CASTER(quintarel::ArrayArg<T>, handle_type_name<Array>::name);

    bool load(handle src, bool convert) {
        if (!convert && !Array::check_(src))
            return false;
        object array = Array::ensure(src);
        if (!array)
            return false;
        value.passed = src;
        value.array = std::move(array);
        return true;
    }
};

// Converts as T does and shows as T in signatures.
template <typename T> struct type_caster<quintarel::Passed<T>> {
    using Inner = make_caster<T>;
    PYBIND11_TYPE_CASTER(quintarel::Passed<T>, Inner::name);

    bool load(handle src, bool convert) {
        Inner inner;
        if (!inner.load(src, convert))
            return false;
        value.passed = src;
        value.value = cast_op<T &&>(std::move(inner));
        return true;
    }
};

// load is defined beside its only user, in toy_data.cpp.
template <> struct type_caster<quintarel::TimeResolution> {
    using Inner = make_caster<std::chrono::duration<float>>;
    PYBIND11_TYPE_CASTER(quintarel::TimeResolution, Inner::name);

    bool load(handle src, bool convert);
};

} // namespace pybind11::detail

namespace quintarel {
// Fills the shared datetime interface pointer if it is still empty.
void importDatetimeApi();
} // namespace quintarel
