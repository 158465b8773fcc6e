// Scatter x given as labels or dates, matched to the x positions of the pane
// they are drawn in.
#include "matching.h"
#include "extents.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mirovanta {

namespace {

// Markers are matched a block at a time, few enough that a block's
// positions, y values and what a search works out ahead stay in the cache.
constexpr size_t kBlock = 512;

// Positions are int, as int x are, so that the loops over matched positions
// run in the same lanes; a pane would need more than 2^31 labels or dates
// (tens of gigabytes) to name a position beyond.
constexpr size_t kMaxPosition = INT_MAX;

// The position of each marker (-1 for none), written by `fill(begin, n, at)`
// for the markers [begin, begin + n) into at[0, n), a block at a time. After
// each block, while its positions and y values are still in the cache, the
// least and greatest position matched and the least and greatest finite y of
// the markers matched. That y extent is the frame's whenever the x view
// takes in every position matched, as it does unless x limits cut it: then
// no pass of its own reads the positions again. The extents are taken in
// lanes, apart from the search: within the search they would add a few steps
// to every marker, in lanes a fraction of one.
template <typename Fill> Matches matchEach(size_t count, const float *y, Fill fill) {
    Matches matches;
    matches.positions.resize(count);
    int *out = matches.positions.data();
    int least = INT_MAX, greatest = -1;
    float low = HUGE_VALF, high = -HUGE_VALF;
    for (size_t begin = 0; begin < count; begin += kBlock) {
        const size_t n = std::min(kBlock, count - begin);
        int *at = out + begin;
        const float *v = y + begin;
        fill(begin, n, at);
        // 8 lanes, as for int x: with more, SSE2's registers spill
        const auto [lo, hi] = extentInLanes<int, 8>(n, least, greatest, [&](int &l, int &h, size_t i) {
            l = (at[i] >= 0) & (at[i] < l) ? at[i] : l;
            h = at[i] > h ? at[i] : h;
        });
        least = lo;
        greatest = hi;
        const auto [vlo, vhi] = finiteExtentWhere(v, n, low, high, [&](size_t i) { return at[i] >= 0; });
        low = vlo;
        high = vhi;
    }
    if (greatest >= 0)
        matches.extent = Range{static_cast<double>(least), static_cast<double>(greatest)};
    if (low <= high)
        matches.y_finite = Range{low, high};
    return matches;
}

// A position found, or -1.
inline int positionOf(size_t at, bool found) {
    return found && at <= kMaxPosition ? static_cast<int>(at) : -1;
}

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

// A label's bytes as three numbers: its size and two loads from its bytes,
// its first and its last eight (or four, or three single bytes). Up to 16
// bytes the two loads cover every byte (overlapping when the label is
// shorter), so that two labels are equal exactly when their fingerprints
// are, and no string is compared; nothing is read past a label's bytes.
struct Fingerprint {
    uint64_t head = 0, tail = 0;
    size_t size = 0;
    bool operator==(const Fingerprint &o) const {
        return ((head ^ o.head) | (tail ^ o.tail) | (size ^ o.size)) == 0;
    }
};

constexpr size_t kWhole = 16; // labels up to this size are their fingerprints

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
        const auto byte = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(d[i])); };
        f.head = byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    }
    return f;
}

// A multiplication by an odd constant mixes the bits upwards; the table takes
// the top bits of the product, where every input bit has reached.
inline uint64_t hashOf(const Fingerprint &f, const std::string &s) {
    constexpr uint64_t k = 0x9e3779b97f4a7c15u;
    uint64_t h = (f.head + f.size) ^ ((f.tail << 29) | (f.tail >> 35));
    // the bytes a long label has between its first and last eight
    for (size_t at = 8; at + 8 < f.size; at += 8)
        h = (h * k) ^ load64(s.data() + at);
    return h * k;
}

// The pane's labels, to be looked up: open addressing with linear probing in
// a power-of-two table four times their number or more, each slot the
// position of a label (-1: empty), beside the labels' fingerprints. At most a
// quarter full, a look-up mostly finds its label, or an empty slot, in the
// first slot it tries: the probing loop's branch, then mostly right, costs
// less than the larger table's loads. A look-up is a hash of a few loads and
// a compare of three numbers, with no division, no node to follow and no
// call.
class LabelTable {
public:
    explicit LabelTable(const std::vector<std::string> &labels)
        : labels_(labels.data()),
          // labels at positions beyond an int are never matched: the first
          // of equal labels is, and a later one never stands in for it
          keys_(std::min(labels.size(), kMaxPosition + 1)) {
        while ((size_t{1} << bits_) < 4 * keys_)
            ++bits_;
        mask_ = (size_t{1} << bits_) - 1;
        slots_.assign(mask_ + 1, -1);
        fingerprints_.resize(keys_);
        for (size_t i = 0; i < keys_; ++i) {
            fingerprints_[i] = fingerprintOf(labels_[i]);
            size_t slot = 0;
            if (find(labels_[i], fingerprints_[i], slot) < 0) // the first of equal labels
                slots_[slot] = static_cast<int>(i);
        }
    }

    // The position of the first label equal to `label`, or -1.
    int find(const std::string &label) const {
        size_t slot = 0;
        return find(label, fingerprintOf(label), slot);
    }

private:
    // The position of the first label equal to `label`, or -1 and the empty
    // slot where it would go.
    int find(const std::string &label, const Fingerprint &f, size_t &slot) const {
        slot = static_cast<size_t>(hashOf(f, label) >> (64 - bits_));
        for (;; slot = (slot + 1) & mask_) {
            const int position = slots_[slot];
            if (position < 0)
                return -1;
            const size_t at = static_cast<size_t>(position);
            if (fingerprints_[at] == f &&
                (f.size <= kWhole ||
                 std::memcmp(label.data() + 8, labels_[at].data() + 8, f.size - kWhole) == 0))
                return position;
        }
    }

    const std::string *labels_;
    size_t keys_;
    size_t bits_ = 1; // not int: a position written could be an int field
    size_t mask_ = 0;
    std::vector<int> slots_;
    std::vector<Fingerprint> fingerprints_;
};

} // namespace

Matches matchLabels(const std::vector<std::string> &x,
                    const float *y,
                    size_t count,
                    const std::vector<std::string> *labels) {
    if (labels == nullptr || labels->empty())
        return noMatches(count);
    const LabelTable table(*labels);
    return matchEach(count, y, [&](size_t begin, size_t n, int *at) {
        for (size_t k = 0; k < n; ++k)
            at[k] = table.find(x[begin + k]);
    });
}

// ---- dates ----

namespace {

inline uint64_t nanos(TimePoint t) {
    return static_cast<uint64_t>(t.time_since_epoch().count());
}

// Where to find a date among dates in ascending order: the span from the
// first date to the last cut into buckets of 2^shift nanoseconds, and for
// each bucket the first date not before its start. A date's bucket is a
// subtraction and a shift; a date equal to it lies in that bucket, and the
// first such is the answer. With two to four buckets a date, dates spread out
// over their span (every minute, every trading day) leave at most one date
// in a bucket: one load and one compare answer. Dates clustered together
// (bursts a microsecond apart, hours apart) crowd into a bucket; a bucket of
// many dates is cut again, over the span of its own dates, which spreads
// them out. What is left crowded is halved, never among more dates than all
// of them.

// The buckets over some dates: the first date's nanoseconds, the width of a
// bucket as a shift, the last bucket, and where the buckets' first dates
// start in the shared table.
struct Level {
    uint64_t first = 0, shift = 0, last = 0;
    size_t offset = 0;
};

// Appends to `start` the buckets over dates[from, to) (from < to), two to
// four a date, or a date a search where there are fewer searches: a large
// table would not repay a few; the bucket after the last starts at `to`.
Level addLevel(
    const TimePoint *dates, size_t from, size_t to, size_t searches, std::vector<uint32_t> &start) {
    Level level;
    level.offset = start.size();
    // Offsets from the first date in unsigned arithmetic: the span of dates
    // far apart exceeds a signed 64-bit count, never an unsigned one.
    level.first = nanos(dates[from]);
    const uint64_t span = nanos(dates[to - 1]) - level.first;
    const uint64_t wanted =
        4 * static_cast<uint64_t>(std::max<size_t>(1, std::min(to - from, searches)));
    while ((span >> level.shift) >= wanted)
        ++level.shift;
    level.last = span >> level.shift;
    size_t k = from; // stays within the dates: the last date's offset is the span
    for (uint64_t b = 0; b <= level.last; ++b) {
        while (nanos(dates[k]) - level.first < (b << level.shift))
            ++k;
        start.push_back(static_cast<uint32_t>(k));
    }
    start.push_back(static_cast<uint32_t>(to));
    return level;
}

// A bucket of this many dates or more is cut again.
constexpr size_t kCrowded = 8;

// The buckets over all the dates, and those over the dates of each crowded
// bucket.
struct BucketTable {
    BucketTable(const TimePoint *dates, size_t n, size_t searches) {
        levels.push_back(addLevel(dates, 0, n, searches, start));
        within.assign(levels[0].last + 1, 0);
        for (size_t b = 0; b <= levels[0].last; ++b) {
            const size_t from = start[b], to = start[b + 1];
            if (to - from >= kCrowded && dates[from] < dates[to - 1]) {
                within[b] = static_cast<uint32_t>(levels.size());
                levels.push_back(addLevel(dates, from, to, searches, start));
            }
        }
    }
    std::vector<uint32_t> start;  // each level's buckets' first dates
    std::vector<Level> levels;    // the first over all the dates
    std::vector<uint32_t> within; // per bucket of the first, its own level, or 0
};

// The search through a table. None of its fields is of type int, so that
// the compiler knows a position written (an int) is never one of them and
// keeps them in registers.
class DateBuckets {
public:
    DateBuckets(const TimePoint *dates, const BucketTable &table)
        : dates_(dates), start_(table.start.data()), levels_(table.levels.data()),
          within_(table.within.data()), first_(table.levels[0].first), last_(table.levels[0].last),
          shift_(table.levels[0].shift) {}

    // The position of the first date equal to each of t[0, n), or -1 where
    // none is, into at[0, n), for n up to a block. Each date's offset into
    // the buckets is worked out first, in lanes, for the whole block: that
    // loop also reads the dates from memory many at a time, where the search
    // would wait for each. The dates whose bucket holds several dates, the
    // first not their own, are searched after the others, which keeps the
    // loop over all of them short.
    void find(const TimePoint *t, size_t n, int *at) {
        uint64_t bucket[kBlock];
        for (size_t k = 0; k < n; ++k)
            bucket[k] = (nanos(t[k]) - first_) >> shift_;
        uint32_t crowded[kBlock];
        size_t searches = 0;
        for (size_t k = 0; k < n; ++k) {
            // A date before the first wraps to a large offset and, like one
            // after the last, takes the last bucket, whose dates are not it.
            const uint64_t b = std::min(bucket[k], last_);
            bucket[k] = b;
            const uint32_t from = start_[b], to = start_[b + 1];
            // With a bucket empty, `from` is a later bucket's date, not t; it
            // is a date all the same (every bucket's first date not before
            // its start is one, the last date being the last bucket's).
            const bool found = dates_[from] == t[k];
            at[k] = found ? static_cast<int>(from) : -1;
            crowded[searches] = static_cast<uint32_t>(k);
            searches += !found & (to - from > 1);
        }
        for (size_t s = 0; s < searches; ++s) {
            const size_t k = crowded[s];
            at[k] = findAmong(t[k], bucket[k]);
        }
    }

private:
    // The first date equal to t among the dates of its bucket b.
    int findAmong(TimePoint t, uint64_t b) {
        uint32_t from = start_[b], to = start_[b + 1];
        if (searched_ && t == lastT_) // markers in date order repeat their dates
            return static_cast<int>(lastAt_);
        searched_ = true;
        lastT_ = t;
        lastAt_ = -1;
        // (the size first: a bucket of a few dates has no buckets of its
        // own, and the look-up of them would mostly miss the cache)
        if (to - from >= kCrowded && within_[b] != 0) {
            // the bucket's own buckets: the same steps again, and the same
            // wrap for a date before the bucket's first
            const Level &level = levels_[within_[b]];
            const uint64_t c = std::min((nanos(t) - level.first) >> level.shift, level.last);
            from = start_[level.offset + c];
            to = start_[level.offset + c + 1];
            if (dates_[from] == t)
                lastAt_ = from;
            if (dates_[from] == t || to - from <= 1)
                return static_cast<int>(lastAt_);
        }
        const size_t at = firstNotBefore(dates_, from, to, t);
        if (at < to && dates_[at] == t)
            lastAt_ = static_cast<long long>(at);
        return static_cast<int>(lastAt_);
    }

    const TimePoint *dates_;
    const uint32_t *start_;
    const Level *levels_;
    const uint32_t *within_;
    uint64_t first_, last_, shift_;
    // the last date searched among several and its answer
    bool searched_ = false;
    TimePoint lastT_;
    long long lastAt_ = -1;
};

} // namespace

// Each marker's date is matched to the first of the pane's dates not before
// it, if that date is the marker's. The pane's dates need not be in order:
// then every marker takes `dateIndex`'s halving, whose answer is defined for
// dates in any order. In order, every search finds the first date equal to
// the marker's, so they go through the buckets.
Matches matchDates(const std::vector<TimePoint> &x,
                   const float *y,
                   size_t count,
                   const std::vector<TimePoint> *dates) {
    if (dates == nullptr || dates->empty())
        return noMatches(count);
    const TimePoint *keys = dates->data();
    const size_t n = dates->size();
    if (n > kMaxPosition + 1 || !std::is_sorted(dates->begin(), dates->end())) {
        return matchEach(count, y, [&](size_t begin, size_t m, int *at) {
            for (size_t i = begin; i < begin + m; ++i) {
                const size_t found = dateIndex(*dates, x[i], false);
                at[i - begin] = positionOf(found, found < n && keys[found] == x[i]);
            }
        });
    }
    const BucketTable table(keys, n, count);
    DateBuckets buckets(keys, table);
    return matchEach(
        count, y, [&](size_t begin, size_t m, int *at) { buckets.find(x.data() + begin, m, at); });
}

} // namespace mirovanta
