// Turning the engine's arguments into journal values.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "journal.h"
#include "state.h"

// Plotter names this struct as a friend, so only it reads the private state_ pointer. It
// dereferences that pointer unchecked, so the Plotter must still hold its state.
struct PlotterAccess {
    static Plotter::State &state(const Plotter &p) { return *p.state_; }
};

namespace mirovanta_journal::internal {

// Gives the journal code a Plotter's engine-side state through that friend. A const Plotter still
// yields a mutable State here.
inline Plotter::State &stateOf(const Plotter &plotter) {
    return PlotterAccess::state(plotter);
}

void countConstruction();
void countDestruction();
// Appends to the journal (nullptr: the process-wide construction record).
void record(mirovanta::CallJournal *journal, Entry entry);
void throwIfArmed();

inline Value toValue(bool b) {
    return {b};
}
inline Value toValue(int i) {
    return {int64_t{i}};
}
// Widening float to double is exact, so the journal keeps the float's own value: 0.1f is recorded
// as 0.100000001490116.
inline Value toValue(float f) {
    return {double{f}};
}
inline Value toValue(double d) {
    return {d};
}
// Counts are recorded as unsigned 64-bit values, matching the header's rule that addresses and
// counts are unsigned integers.
inline Value toValue(size_t n) {
    return {uint64_t{n}};
}
inline Value toValue(const std::string &s) {
    return {s};
}
// A time point is recorded as its nanosecond count since the epoch, a signed 64-bit integer.
inline Value toValue(const TimePoint &t) {
    return {int64_t{t.time_since_epoch().count()}};
}

Value toValue(const PlotterArgs &r);
Value toValue(const CameraSettings &r);
Value toValue(const CrosshairSettings &r);
Value toValue(const DrawLineSettings &r);
Value toValue(const HoverValueSettings &r);
Value toValue(const XAxisSettings &r);
Value toValue(const YAxisSettings &r);
Value toValue(const AxisLabelSettings &r);
Value toValue(const TitleLabelSettings &r);
Value toValue(const LegendSettings &r);
Value toValue(const CandlestickSettings &r);
Value toValue(const LineSettings &r);
Value toValue(const BarSettings &r);
Value toValue(const ScatterSettings &r);
// Declared before the templates below because XLimit and DatesRef are std::variants.
// Argument-dependent lookup looks only in std, so vector and optional conversions of them find
// these overloads only by ordinary lookup at the template's definition.
inline Value toValue(const XLimit &limit);
inline Value toValue(const DatesRef &dates);

// Only the address is recorded, never the pointed-to data, so tests compare a series by its
// address and its count.
template <typename T> inline Value toValue(const T *p) {
    return {static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))};
}
// Enums are recorded as their int32 value: CandlestickMode::NoCaps becomes 2.
template <typename E, typename = std::enable_if_t<std::is_enum_v<E>>> inline Value toValue(E e) {
    return {int64_t{static_cast<int32_t>(e)}};
}
// Elements are converted in order, so a colour vector<float> becomes a List of doubles.
template <typename T> inline Value toValue(const std::vector<T> &values) {
    List list;
    list.reserve(values.size());
    for (const auto &v : values)
        list.push_back(toValue(v));
    return {std::move(list)};
}
template <typename T> inline Value toValue(const std::optional<T> &o) {
    // A default Value holds monostate, its variant's first alternative, which stands for None.
    return o ? toValue(*o) : Value{};
}

inline Value toValue(const XLimit &limit) {
    // The alternative index is recorded with the value: 0 for int, 1 for string, 2 for TimePoint.
    // The int 5 becomes {alternative: 0, value: 5}.
    Value inner = std::visit([](const auto &alt) { return toValue(alt); }, limit);
    return {Record{{"alternative", toValue(static_cast<int>(limit.index()))},
                   {"value", std::move(inner)}}};
}

inline Value toValue(const DatesRef &dates) {
    // Records the referenced vector's address and size but not its elements. Alternative 0 is
    // string labels and 1 is time points.
    return std::visit(
        [&](const auto &ref) {
            const auto &vec = ref.get();
            return Value{Record{{"alternative", toValue(static_cast<int>(dates.index()))},
                                {"address", toValue(&vec)},
                                {"size", toValue(vec.size())}}};
        },
        dates);
}

// Builds an entry from alternating names and values: entry("f", "a", a, "b", b).
inline void addFields(Record &) {}
// Each step takes one name and one value. An odd number of arguments leaves a lone value that
// neither overload accepts, so it fails to compile.
template <typename T, typename... Rest>
inline void addFields(Record &record, const char *name, const T &value, const Rest &...rest) {
    record.emplace_back(name, toValue(value));
    addFields(record, rest...);
}
// Fields appear in the order the call site passes them.
template <typename... Args> inline Entry entry(const char *call, const Args &...args) {
    Entry e{call, {}};
    addFields(e.args, args...);
    return e;
}

bool enabled();

// Journals a call as it arrives (the entry is only built while journalling
// is on), then throws the armed failure, if any.
template <typename... Args>
inline void journal(mirovanta::CallJournal *journal, const char *call, const Args &...args) {
    // Checked first so that, with journalling off, no argument is copied.
    if (enabled())
        record(journal, entry(call, args...));
    // This runs after recording, so a call made to fail by an armed failure still shows in the
    // journal.
    throwIfArmed();
}

} // namespace mirovanta_journal::internal
