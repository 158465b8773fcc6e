/*
 * Keeps the process-wide diagnostic state: each plotter's bounded journal of entries, a separate
 * last entry recorded without a journal, counts of constructions and destructions, an enabled
 * flag, and one armed failure. armFailure stores a failure only for a kind listed in kKinds, and
 * the next throwIfArmed consumes it and throws the matching exception.
 */
#include "journal.h"

#include <new>
#include <stdexcept>

#include "journal_values.h"
#include "state.h"

namespace mirovanta_journal {

namespace {

bool g_enabled = false;
uint64_t g_constructed = 0;
uint64_t g_destroyed = 0;
Entry g_last_construction;

struct ArmedFailure {
    std::string kind;
    std::string message;
};
// At most one failure is armed, and arming again replaces the earlier one.
std::optional<ArmedFailure> g_armed;

const char *const kKinds[] = {"invalid_argument", "domain_error",  "length_error",
                              "range_error",      "out_of_range",  "overflow_error",
                              "bad_alloc",        "runtime_error", "unknown"};

} // namespace

const std::deque<Entry> &entries(const Plotter &plotter) {
    return internal::stateOf(plotter).journal;
}

void clear(Plotter &plotter) {
    internal::stateOf(plotter).journal.clear();
}

const Entry &lastConstruction() {
    return g_last_construction;
}

void setEnabled(bool on) {
    g_enabled = on;
}

uint64_t constructed() {
    return g_constructed;
}
uint64_t destroyed() {
    return g_destroyed;
}

// An unlisted kind returns false and leaves any armed failure as it was.
bool armFailure(const std::string &kind, const std::string &message) {
    for (const char *known : kKinds) {
        if (kind == known) {
            g_armed = ArmedFailure{kind, message};
            return true;
        }
    }
    return false;
}

namespace internal {

bool enabled() {
    return g_enabled;
}

void countConstruction() {
    ++g_constructed;
}
void countDestruction() {
    ++g_destroyed;
}

// Without a journal the entry replaces the last construction entry instead of being queued.
void record(std::deque<Entry> *journal, Entry entry) {
    if (journal == nullptr) {
        g_last_construction = std::move(entry);
    } else {
        // Once the journal is full, the oldest entry gives way, so entries added here never push
        // it past kJournalCapacity.
        if (journal->size() == kJournalCapacity)
            journal->pop_front();
        journal->push_back(std::move(entry));
    }
}

// An exception type outside the std::exception hierarchy.
struct UnknownEngineFailure {};

void throwIfArmed() {
    if (!g_armed)
        return;
    // Taken out and reset before throwing, so each armed failure is thrown once and the next call
    // returns normally.
    ArmedFailure failure = std::move(*g_armed);
    g_armed.reset();
    const std::string &k = failure.kind;
    const std::string &m = failure.message;
    if (k == "invalid_argument")
        throw std::invalid_argument(m);
    if (k == "domain_error")
        throw std::domain_error(m);
    if (k == "length_error")
        throw std::length_error(m);
    if (k == "range_error")
        throw std::range_error(m);
    if (k == "out_of_range")
        throw std::out_of_range(m);
    if (k == "overflow_error")
        throw std::overflow_error(m);
    // The message is not passed on, since std::bad_alloc takes none.
    if (k == "bad_alloc")
        throw std::bad_alloc();
    if (k == "runtime_error")
        throw std::runtime_error(m);
    // Only "unknown" reaches here, and it throws a type that no std::exception handler catches.
    throw UnknownEngineFailure{};
}

} // namespace internal

} // namespace mirovanta_journal
