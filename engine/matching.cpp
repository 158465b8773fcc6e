// Scatter x given as labels or dates, matched to the x positions of the pane
// they are drawn in.
#include "matching.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace mirovanta {

namespace {

// Positions are int, as int x are, so that the loops over matched positions
// run in the same lanes; a pane would need more than 2^31 labels or dates
// (tens of gigabytes) to name a position beyond.
constexpr size_t kMaxPosition = INT_MAX;

// Writes the markers' positions one at a time, keeping the least and the
// greatest matched as it goes: a pass of their own would read every position
// again. The least and greatest are not of type int, so that the compiler
// knows a position written is never one of them and holds them in registers.
class MatchWriter {
public:
    explicit MatchWriter(std::vector<int> &positions) : out_(positions.data()) {}
    // Marker i is at position `at` if `found`.
    void set(size_t i, size_t at, bool found) {
        put(i, found && at <= kMaxPosition ? static_cast<int>(at) : -1);
    }
    // Marker i is at `position`, -1 for none.
    void put(size_t i, int position) {
        out_[i] = position;
        least_ = std::min(
            least_, static_cast<uint64_t>(static_cast<uint32_t>(position))); // -1: the largest
        greatest_ = std::max(greatest_, static_cast<long long>(position));
    }
    std::optional<Range> extent() const {
        if (greatest_ < 0)
            return std::nullopt;
        return Range{static_cast<double>(least_), static_cast<double>(greatest_)};
    }

private:
    int *out_;
    uint64_t least_ = UINT32_MAX;
    long long greatest_ = -1;
};

// The first of dates[lo, hi) not before t, or hi, in dates in ascending
// order. The halving has no branch: when the markers' dates come in random
// order its comparisons are as good as random, and a missed guess costs more
// than a step.
size_t firstNotBefore(const TimePoint *dates, size_t lo, size_t hi, TimePoint t) {
    if (lo == hi)
        return lo;
    const TimePoint *at = dates + lo;
    for (size_t n = hi - lo; n > 1;) {
        const size_t half = n / 2;
        at = at[half] < t ? at + half : at;
        n -= half;
    }
    return static_cast<size_t>(at - dates) + (*at < t);
}

Matches noMatches(size_t count) {
    Matches none;
    none.positions.assign(count, -1);
    return none;
}

// ---- labels ----

// A label's bytes as three numbers: its size, its first and its last eight
// bytes (four and four for sizes 4 to 7, or the first, middle and last byte
// below that). The loads overlap and never read past the label. Up to 16
// bytes they hold every byte, so that two such labels are equal exactly when
// their fingerprints are: no string is compared, and the short strings labels
// mostly are never leave the object that holds them.
struct Fingerprint {
    uint64_t head = 0, tail = 0;
    size_t size = 0;
};

inline uint64_t load64(const char *at) {
    uint64_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

inline uint32_t load32(const char *at) {
    uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

inline Fingerprint fingerprintOf(const std::string &s) {
    const char *d = s.data();
    const size_t n = s.size();
    Fingerprint f;
    f.size = n;
    if (n >= 8) {
        f.head = load64(d);
        f.tail = load64(d + n - 8);
    } else if (n >= 4) {
        f.head = load32(d);
        f.tail = load32(d + n - 4);
    } else if (n > 0) {
        f.head = static_cast<uint8_t>(d[0]) |
                 static_cast<uint64_t>(static_cast<uint8_t>(d[n / 2])) << 8 |
                 static_cast<uint64_t>(static_cast<uint8_t>(d[n - 1])) << 16;
    }
    return f;
}

constexpr size_t kWhole = 16; // labels up to this size are their fingerprints

// Multiplications by odd constants mix the bits upwards; the table takes the
// top bits of the last product, where every input bit has reached.
inline uint64_t hashOf(const Fingerprint &f, const std::string &s) {
    constexpr uint64_t k1 = 0x9e3779b97f4a7c15u, k2 = 0xbf58476d1ce4e5b9u, k3 = 0x94d049bb133111ebu;
    uint64_t h = f.head * k1;
    const uint64_t t = (f.tail ^ f.size) * k2;
    h ^= (t << 32) | (t >> 32);
    // the bytes a long label has between its first and last eight
    for (size_t at = 8; at + 8 < f.size; at += 8)
        h = (h ^ load64(s.data() + at)) * k1;
    return h * k3;
}

// One label of the pane kept in the table: its fingerprint and position, -1
// for an empty slot.
struct Slot {
    Fingerprint key;
    long long position = -1;
};

} // namespace

// The labels are looked up in a table of their own, open addressed with
// linear probing and a power-of-two size twice their number or more: a
// look-up is a hash of a few loads and, mostly, one slot whose fingerprint
// answers, with no division, no node to follow and no call.
Matches matchLabels(const std::vector<std::string> &x,
                    size_t count,
                    const std::vector<std::string> *labels) {
    if (labels == nullptr || labels->empty())
        return noMatches(count);
    // labels at positions beyond an int are never matched: the first of
    // equal labels is, and a later one never stands in for it
    const size_t keys = std::min(labels->size(), kMaxPosition + 1);
    int bits = 1;
    while ((size_t{1} << bits) < 2 * keys)
        ++bits;
    const size_t mask = (size_t{1} << bits) - 1;
    const auto slotOf = [bits](uint64_t hash) { return static_cast<size_t>(hash >> (64 - bits)); };
    const auto equal = [](const Slot &slot, const Fingerprint &f, const std::string &label,
                          const std::string &kept) {
        return slot.key.size == f.size && slot.key.head == f.head && slot.key.tail == f.tail &&
               (f.size <= kWhole ||
                std::memcmp(label.data() + 8, kept.data() + 8, f.size - kWhole) == 0);
    };
    std::vector<Slot> table(mask + 1);
    for (size_t i = 0; i < keys; ++i) {
        const std::string &label = (*labels)[i];
        const Fingerprint f = fingerprintOf(label);
        size_t slot = slotOf(hashOf(f, label));
        while (table[slot].position >= 0 &&
               !equal(table[slot], f, label, (*labels)[static_cast<size_t>(table[slot].position)]))
            slot = (slot + 1) & mask;
        if (table[slot].position < 0) // the first of equal labels
            table[slot] = Slot{f, static_cast<long long>(i)};
    }
    Matches matches;
    matches.positions.resize(count);
    MatchWriter out(matches.positions);
    for (size_t i = 0; i < count; ++i) {
        const std::string &label = x[i];
        const Fingerprint f = fingerprintOf(label);
        long long found = -1;
        for (size_t slot = slotOf(hashOf(f, label)); table[slot].position >= 0;
             slot = (slot + 1) & mask) {
            if (equal(table[slot], f, label,
                      (*labels)[static_cast<size_t>(table[slot].position)])) {
                found = table[slot].position;
                break;
            }
        }
        out.set(i, static_cast<size_t>(found), found >= 0);
    }
    matches.extent = out.extent();
    return matches;
}

// ---- dates ----

namespace {

// Where to find a date among dates in ascending order: the span from the
// first date to the last cut into buckets of 2^shift nanoseconds, and for
// each bucket the first date not before its start. A date's bucket is a
// subtraction and a shift; a date equal to it lies in that bucket, and the
// first such is the answer. With two to four buckets a date, dates spread out
// over their span (every minute, every trading day) leave at most one date
// in a bucket: one load and one compare answer. Dates clustered together
// share a bucket and are halved there, never among more dates than all of
// them.
struct BucketTable {
    std::vector<uint32_t> start; // per bucket, and n after the last
    int shift = 0;
};

inline uint64_t nanos(TimePoint t) {
    return static_cast<uint64_t>(t.time_since_epoch().count());
}

// `searches`: how many dates will be looked for; fewer buckets than dates
// serve a few searches, which would not repay a large table.
BucketTable bucketTable(const TimePoint *dates, size_t n, size_t searches) {
    BucketTable table;
    // Offsets from the first date in unsigned arithmetic: the span of dates
    // far apart exceeds a signed 64-bit count, never an unsigned one.
    const uint64_t first = nanos(dates[0]);
    const uint64_t span = nanos(dates[n - 1]) - first;
    const uint64_t wanted = 4 * static_cast<uint64_t>(std::max<size_t>(1, std::min(n, searches)));
    while ((span >> table.shift) >= wanted)
        ++table.shift;
    const size_t buckets = static_cast<size_t>(span >> table.shift) + 1;
    table.start.resize(buckets + 1);
    size_t k = 0; // stays within the dates: the last date's offset is the span
    for (size_t b = 0; b < buckets; ++b) {
        while (nanos(dates[k]) - first < (static_cast<uint64_t>(b) << table.shift))
            ++k;
        table.start[b] = static_cast<uint32_t>(k);
    }
    table.start[buckets] = static_cast<uint32_t>(n);
    return table;
}

// The search through a table. None of its fields is of type int, so that
// the compiler knows a position written is never one of them and keeps them
// in registers.
class DateBuckets {
public:
    DateBuckets(const TimePoint *dates, const BucketTable &table)
        : dates_(dates), start_(table.start.data()), first_(nanos(dates[0])),
          last_(table.start.size() - 2), shift_(static_cast<uint64_t>(table.shift)) {}

    // The position of the first date equal to t, or -1 where none is.
    int find(TimePoint t) {
        // A date before the first wraps to a large offset and, like one
        // after the last, takes the last bucket, whose dates are not t.
        const uint64_t b = std::min((nanos(t) - first_) >> shift_, last_);
        const uint32_t from = start_[b], to = start_[b + 1];
        // With a bucket empty, `from` is a later bucket's date, not t; it is
        // a date all the same (every bucket's first date not before its start
        // is one, the last date being the last bucket's).
        const int found = dates_[from] == t ? static_cast<int>(from) : -1;
        if (to - from <= 1 || found >= 0)
            return found;
        return findAmong(t, from, to);
    }

private:
    const TimePoint *dates_;
    const uint32_t *start_;
    uint64_t first_, last_, shift_;
    // The first date equal to t among the dates [from, to) of a bucket.
    int findAmong(TimePoint t, size_t from, size_t to) {
        if (t == lastT_) // markers in date order repeat their dates
            return static_cast<int>(lastAt_);
        const size_t at = firstNotBefore(dates_, from, to, t);
        lastT_ = t;
        lastAt_ = at < to && dates_[at] == t ? static_cast<long long>(at) : -1;
        return static_cast<int>(lastAt_);
    }

    // the last date searched among several and its answer
    TimePoint lastT_ = TimePoint::max();
    long long lastAt_ = -1;
};

} // namespace

// Each marker's date is matched to the first of the pane's dates not before
// it, if that date is the marker's. The pane's dates need not be in order:
// then every marker takes `dateIndex`'s halving, whose answer is defined for
// dates in any order. In order, every search finds the first date equal to
// the marker's, so they go through the buckets.
Matches
matchDates(const std::vector<TimePoint> &x, size_t count, const std::vector<TimePoint> *dates) {
    if (dates == nullptr || dates->empty())
        return noMatches(count);
    const TimePoint *keys = dates->data();
    const size_t n = dates->size();
    Matches matches;
    matches.positions.resize(count);
    MatchWriter out(matches.positions);
    if (n > kMaxPosition + 1 || !std::is_sorted(dates->begin(), dates->end())) {
        for (size_t i = 0; i < count; ++i) {
            const size_t at = dateIndex(*dates, x[i], false);
            out.set(i, at, at < n && keys[at] == x[i]);
        }
        matches.extent = out.extent();
        return matches;
    }
    const BucketTable table = bucketTable(keys, n, count);
    DateBuckets buckets(keys, table);
    for (size_t i = 0; i < count; ++i)
        out.put(i, buckets.find(x[i]));
    matches.extent = out.extent();
    return matches;
}

} // namespace mirovanta
