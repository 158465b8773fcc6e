/*
 * Test hooks that journal a plotter's calls, count constructions and destructions, and inject one
 * failure on demand. Each plotter's journal keeps a bounded queue of entries, dropping the oldest
 * when full. An entry recorded without a journal becomes the process-wide last construction.
 * `armFailure` stores one thrower with its message. The next `throwIfArmed` throws it once and
 * disarms it.
 */
#include "journal.h"

#include <new>
#include <stdexcept>

#include "journal_values.h"
#include "state.h"

namespace mirovanta {

// Defined here, so the state holds only an opaque pointer and its deleter.
struct CallJournal {
    std::deque<mirovanta_journal::Entry> entries;
};

CallJournal *newCallJournal() {
    return new CallJournal;
}

void CallJournalDeleter::operator()(CallJournal *journal) const {
    delete journal;
}

} // namespace mirovanta

namespace mirovanta_journal {

namespace {

bool g_enabled = false;
uint64_t g_constructed = 0;
uint64_t g_destroyed = 0;
Entry g_last_construction;

// An exception type outside the std::exception hierarchy.
struct UnknownEngineFailure {};

using Thrower = void (*)(const std::string &message);

// Every kind of failure that can be armed, with how it is thrown.
const std::pair<const char *, Thrower> kFailures[] = {
    {"invalid_argument", [](const std::string &m) { throw std::invalid_argument(m); }},
    {"domain_error", [](const std::string &m) { throw std::domain_error(m); }},
    {"length_error", [](const std::string &m) { throw std::length_error(m); }},
    {"range_error", [](const std::string &m) { throw std::range_error(m); }},
    {"out_of_range", [](const std::string &m) { throw std::out_of_range(m); }},
    {"overflow_error", [](const std::string &m) { throw std::overflow_error(m); }},
    {"bad_alloc", [](const std::string &) { throw std::bad_alloc(); }},
    {"runtime_error", [](const std::string &m) { throw std::runtime_error(m); }},
    {"unknown", [](const std::string &) { throw UnknownEngineFailure{}; }},
};

struct ArmedFailure {
    Thrower thrower;
    std::string message;
};
// Holds at most one armed failure; arming again replaces it.
std::optional<ArmedFailure> g_armed;

} // namespace

const std::deque<Entry> &entries(const Plotter &plotter) {
    return internal::stateOf(plotter).journal->entries;
}

void clear(Plotter &plotter) {
    internal::stateOf(plotter).journal->entries.clear();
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

// Matches the kind by exact name. An unknown kind returns false and leaves any armed failure as it
// was.
bool armFailure(const std::string &kind, const std::string &message) {
    for (const auto &[name, thrower] : kFailures) {
        if (kind == name) {
            g_armed = ArmedFailure{thrower, message};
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

// A null journal marks an entry made before the plotter's state exists.
void record(mirovanta::CallJournal *journal, Entry entry) {
    if (journal == nullptr) {
        g_last_construction = std::move(entry);
    } else {
        if (journal->entries.size() == kJournalCapacity)
            journal->entries.pop_front();
        journal->entries.push_back(std::move(entry));
    }
}

void throwIfArmed() {
    if (!g_armed)
        return;
    // Moved out and disarmed before throwing, since the throw leaves this function and a second
    // call must not throw again.
    const ArmedFailure failure = std::move(*g_armed);
    g_armed.reset();
    failure.thrower(failure.message);
}

} // namespace internal

} // namespace mirovanta_journal
