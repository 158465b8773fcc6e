// Test hooks of the stand-in engine: what each Plotter received, how many
// engine objects were made and destroyed, a way to make the next engine call
// fail. Not part of the engine interface the module calls.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "mirovanta.h"

namespace mirovanta_journal {

struct Value;
using Field = std::pair<std::string, Value>;
using Record = std::vector<Field>;
using List = std::vector<Value>;

// Arguments as received: None for an empty optional, the field values of a
// record in declaration order, addresses and counts as unsigned integers.
struct Value {
    std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, List, Record> v;
};

struct Entry {
    std::string call;
    Record args;
};

// Journalling costs every call a copy of its arguments, so it is off until
// the test hooks switch it on; the counts and armed failures always work.
MIROVANTA_API void setEnabled(bool on);

// Oldest entries are dropped beyond this many per Plotter.
constexpr size_t kJournalCapacity = 512;

MIROVANTA_API const std::deque<Entry> &entries(const Plotter &plotter);
MIROVANTA_API void clear(Plotter &plotter);

// The arguments of the most recent constructor call, kept process-wide because
// a refused construction leaves no Plotter to read them from.
MIROVANTA_API const Entry &lastConstruction();

MIROVANTA_API uint64_t constructed();
MIROVANTA_API uint64_t destroyed();

// The next engine call (a constructor included) throws an exception of this
// kind: invalid_argument, domain_error, length_error, range_error,
// out_of_range, overflow_error, bad_alloc, runtime_error or unknown (not
// derived from std::exception). Returns false for a kind it does not know.
MIROVANTA_API bool armFailure(const std::string &kind, const std::string &message);

} // namespace mirovanta_journal
