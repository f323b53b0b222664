#pragma once

#include "search/PatternScanner.h"
#include "search/SearchControl.h"
#include "search/SearchResult.h"
#include "search/SearchSource.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>

namespace tarvel {

// The machinery that every search shares: passes over a stretch of a source that meet each
// occurrence in order, and a long stretch split in two, read at once on two threads.

// Told each hit in order of its start; gives whether the stretch is to go on. Every hit is
// told, with its length, so that a visitor may keep them all.
using OccurrenceVisitor = std::function<bool(SearchHit hit)>;

// What a stretch listens to and tells.
struct StretchSignals {
    // The user's cancel, and a hit in the other stretch that wins over every hit of this one:
    // either stops it.
    const std::atomic<bool>* cancel = nullptr;
    const std::atomic<bool>* otherFound = nullptr;
    // Bytes dealt with so far, which this stretch adds to up to `reportEnd`.
    std::atomic<std::int64_t>* searched = nullptr;
    std::int64_t reportEnd = 0;

    // The signals of a search that reports to `control`, if any, up to `reportEnd`.
    static StretchSignals of(SearchControl* control, std::int64_t reportEnd);

    bool stopRequested() const {
        return (cancel != nullptr && cancel->load(std::memory_order_relaxed)) ||
               (otherFound != nullptr && otherFound->load(std::memory_order_relaxed));
    }
};

// Reads `source` from `from` to its end in passes through `buffer` and tells `visit` every hit,
// as long as the pattern, in order, each once, until it says stop. Each pass reads whole pages
// where the buffer has room for that; the last bytes of each pass are carried into the next, so
// that an occurrence across a pass boundary is met as in one look at the whole stretch. Holes are
// skipped unless the pattern may lie in zero bytes alone; an occurrence that reaches into a hole is
// still met. Gives how the stretch ended: NotFound when it reached its end, Found when `visit`
// said stop, Cancelled when its signals stopped it, or ReadFailed.
SearchStatus searchStretch(SearchSource& source, std::int64_t from, const PatternScanner& scanner,
                           char* buffer, std::int64_t bufferSize, const StretchSignals& signals,
                           const OccurrenceVisitor& visit);

// Whether `length` bytes are worth two stretches on two threads: enough bytes to make a thread
// worth it, a second core, and room for each stretch's passes in half the buffer.
bool worthSplitting(std::int64_t length, std::size_t patternSize, std::int64_t bufferSize);
// A page near the middle of [start, end).
std::int64_t splitPoint(std::int64_t start, std::int64_t end);

// Which of two stretches has the hit that counts when both have one.
enum class SplitWinner {
    // Each has its own (a count): neither stops the other.
    None,
    // The earlier stretch's first hit comes before any of the later one's, which it stops.
    Earlier,
    // The later stretch's last hit comes after any of the earlier one's, which it stops.
    Later,
};

// One stretch of any search: tells `visit` the hits that start in [start, end) in order, reading
// passes through `buffer`, and gives how it ended as searchStretch does. `end` is NoStretchEnd for
// a stretch that runs to the end of the source.
using StretchRun = std::function<SearchStatus(
    std::int64_t start, std::int64_t end, char* buffer, std::int64_t bufferSize,
    const StretchSignals& signals, const OccurrenceVisitor& visit)>;
inline constexpr std::int64_t NoStretchEnd = std::numeric_limits<std::int64_t>::max();

// The hits that start in [start, end) as two stretches that `run` searches, [start, middle) on
// this thread and [middle, end) on a thread of its own, each with half of the buffer; `earlier` is
// told the hits that start before `middle`, `later` the others (both of them, on this thread
// alone, where no thread can start). Each stretch gives how it ended, as searchStretch does, into
// `earlierEnd` and `laterEnd`; the one the winner stopped gives Cancelled.
void searchInTwo(std::int64_t start, std::int64_t middle, std::int64_t end, const StretchRun& run,
                 char* buffer, std::int64_t bufferSize, const StretchSignals& whole,
                 SplitWinner winner, const OccurrenceVisitor& earlier,
                 const OccurrenceVisitor& later, SearchStatus& earlierEnd, SearchStatus& laterEnd);

// The stretches of a pattern in `source`, by searchStretch: those with an end read the source
// only as far as an occurrence that starts before that end reaches. Both arguments must outlive
// the run.
StretchRun patternStretches(SearchSource& source, const PatternScanner& scanner);

}  // namespace tarvel
