// Scatter x given as labels or dates, matched to the x positions of the pane
// they are drawn in.
#include "matching.h"

#include <algorithm>

namespace mirovanta {

namespace {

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

} // namespace

// The labels are looked up in a table of their own, open addressed with
// linear probing and a power-of-two size twice their number or more: a
// look-up is a hash and, mostly, one string compared, with no division, no
// node to follow and, for the short strings labels mostly are, no call.
std::vector<long long> matchLabels(const std::vector<std::string> &x,
                                   size_t count,
                                   const std::vector<std::string> *labels) {
    std::vector<long long> positions(count, -1);
    if (labels == nullptr || labels->empty())
        return positions;
    size_t size = 1;
    while (size < 2 * labels->size())
        size *= 2;
    const size_t mask = size - 1;
    const auto hash = [](const std::string &s) { // FNV-1a
        uint64_t h = 14695981039346656037u;
        for (const char c : s)
            h = (h ^ static_cast<uint8_t>(c)) * 1099511628211u;
        return static_cast<size_t>(h ^ (h >> 32));
    };
    const auto equal = [](const std::string &a, const std::string &b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    };
    std::vector<long long> slots(size, -1); // the position of the label kept in each slot
    for (size_t i = 0; i < labels->size(); ++i) {
        const std::string &label = (*labels)[i];
        size_t slot = hash(label) & mask;
        while (slots[slot] >= 0 && !equal((*labels)[static_cast<size_t>(slots[slot])], label))
            slot = (slot + 1) & mask;
        if (slots[slot] < 0) // the first of equal labels
            slots[slot] = static_cast<long long>(i);
    }
    for (size_t i = 0; i < count; ++i) {
        for (size_t slot = hash(x[i]) & mask; slots[slot] >= 0; slot = (slot + 1) & mask) {
            if (equal((*labels)[static_cast<size_t>(slots[slot])], x[i])) {
                positions[i] = slots[slot];
                break;
            }
        }
    }
    return positions;
}

// Each marker's date is matched to the first of the pane's dates not before
// it, if that date is the marker's. The pane's dates need not be in order:
// then every marker takes `dateIndex`'s halving, whose answer is defined for
// dates in any order. In order, every search finds the same date, so each
// block of markers takes the search that suits it: markers mostly in date
// order, as a series mostly is, start at the previous marker's answer and
// gallop away from it (steps of 1, 2, 4, ... then halving the last step), a
// step or two each; markers in random order would miss the gallop's guesses,
// and halve all the dates without a branch. The order is judged a block at a
// time so that the markers are read from memory once.
std::vector<long long>
matchDates(const std::vector<TimePoint> &x, size_t count, const std::vector<TimePoint> *dates) {
    std::vector<long long> positions(count, -1);
    if (dates == nullptr || dates->empty())
        return positions;
    const TimePoint *keys = dates->data();
    const size_t n = dates->size();
    const auto match = [&](size_t i, size_t at) {
        if (at < n && keys[at] == x[i])
            positions[i] = static_cast<long long>(at);
    };
    if (!std::is_sorted(dates->begin(), dates->end())) {
        for (size_t i = 0; i < count; ++i)
            match(i, dateIndex(*dates, x[i], false));
        return positions;
    }
    constexpr size_t kBlock = 256;
    // Every search over all the dates takes the same steps, so a few run side
    // by side: their loads overlap instead of waiting one on another.
    constexpr size_t kLanes = 8;
    size_t at = 0; // the previous marker's answer
    for (size_t begin = 0; begin < count; begin += kBlock) {
        const size_t end = std::min(begin + kBlock, count);
        size_t descents = 0;
        for (size_t i = begin + 1; i < end; ++i)
            descents += x[i] < x[i - 1];
        if (descents > (end - begin) / 8) {
            size_t i = begin;
            for (; i + kLanes <= end; i += kLanes) {
                const TimePoint *found[kLanes];
                for (size_t l = 0; l < kLanes; ++l)
                    found[l] = keys;
                for (size_t m = n; m > 1;) {
                    const size_t half = m / 2;
                    for (size_t l = 0; l < kLanes; ++l)
                        found[l] = found[l][half] < x[i + l] ? found[l] + half : found[l];
                    m -= half;
                }
                for (size_t l = 0; l < kLanes; ++l)
                    match(i + l, static_cast<size_t>(found[l] - keys) + (*found[l] < x[i + l]));
            }
            for (; i < end; ++i)
                match(i, firstNotBefore(keys, 0, n, x[i]));
            at = positions[end - 1] >= 0 ? static_cast<size_t>(positions[end - 1]) : at;
            continue;
        }
        for (size_t i = begin; i < end; ++i) {
            const TimePoint t = x[i];
            size_t lo, hi; // the answer lies in [lo, hi]
            if (at < n && keys[at] < t) {
                lo = at + 1; // keys[lo - 1] < t
                size_t step = 1;
                while (lo + step <= n && keys[lo + step - 1] < t) {
                    lo += step;
                    step *= 2;
                }
                hi = std::min(lo + step - 1, n);
            } else {
                hi = at; // hi == n or keys[hi] is not before t
                size_t step = 1;
                while (hi >= step && !(keys[hi - step] < t)) {
                    hi -= step;
                    step *= 2;
                }
                lo = hi >= step ? hi - step + 1 : 0;
            }
            at = firstNotBefore(keys, lo, hi, t);
            match(i, at);
        }
    }
    return positions;
}

} // namespace mirovanta
