/*
 * Runs the first, last and counting searches over whatever StretchRun it is handed, and folds hits
 * and stretch ends into one number. Hits come back only through visitors that write to locals of
 * the caller, while each stretch separately gives its end, 0 when it ran its course. Each search
 * therefore weighs the two together: a hit counts only if no unread bytes could hold a better one.
 * A result of 0 or more from the first and last searches is a start, and a negative one means none
 * or a failure.
 */
#include "search/StretchSearches.h"

#include "search/ForwardSearch.h"

#include <algorithm>

namespace tarvel {

namespace {

// Starts are told in order, so overwriting leaves the last one. `last` is untouched when there is
// no hit, so the caller's -1 stands for none; it must outlive the visitor.
OccurrenceVisitor keepingLast(std::int64_t& last) {
    return [&last](std::int64_t at) {
        last = at;
        return true;
    };
}

// With `mark` 10 and starts 4, 10 and 15, `total` grows by 3, `before` by 1, and `atMark` becomes
// true.
OccurrenceVisitor counting(OccurrenceCount& count, std::int64_t mark) {
    return [&count, mark](std::int64_t at) {
        ++count.total;
        count.before += at < mark ? 1 : 0;
        count.atMark = count.atMark || at == mark;
        return true;
    };
}

}  // namespace

void resetProgress(SearchControl* control) {
    if (control != nullptr) {
        control->searched.store(0, std::memory_order_relaxed);
    }
}

// An end of 0 or more also gives -1: callers ask only once they know there is no hit to give, so a
// stretch that ran its course means none.
std::int64_t searchFailureOf(std::int64_t stretchEnd) {
    return stretchEnd == StretchReadFailed || stretchEnd >= 0 ? -1 : stretchEnd;
}

std::int64_t firstInStretches(const StretchRun& run, std::int64_t start, std::int64_t middle,
                              std::int64_t end, char* buffer, std::int64_t bufferSize,
                              const StretchSignals& signals) {
    std::int64_t found = -1;
    const OccurrenceVisitor takeFirst = [&found](std::int64_t at) {
        found = at;
        return false;
    };
    if (middle == NoSplit) {
        const std::int64_t stretchEnd = run(start, end, buffer, bufferSize, signals, takeFirst);
        // The hit is looked at before the end, since the visitor itself cut the stretch short.
        return found >= 0 ? found : searchFailureOf(stretchEnd);
    }
    // A start in the earlier stretch comes before any in the later, which it stops; the earlier
    // always runs to its end or its first start.
    std::int64_t laterFound = -1;
    std::int64_t earlierEnd = 0;
    std::int64_t laterEnd = 0;
    searchInTwo(
        start, middle, end, run, buffer, bufferSize, signals, SplitWinner::Earlier, takeFirst,
        [&laterFound](std::int64_t at) {
            laterFound = at;
            return false;
        },
        earlierEnd, laterEnd);
    if (found >= 0) {
        return found;
    }
    // An earlier stretch that broke off may have left a start unread, so a hit of the later one
    // cannot be given as the first.
    if (earlierEnd != 0) {
        return searchFailureOf(earlierEnd);
    }
    return laterFound >= 0 ? laterFound : searchFailureOf(laterEnd);
}

std::int64_t lastInStretches(const StretchRun& run, std::int64_t start, std::int64_t middle,
                             std::int64_t end, char* buffer, std::int64_t bufferSize,
                             const StretchSignals& signals) {
    if (middle == NoSplit) {
        std::int64_t last = -1;
        const std::int64_t stretchEnd =
            run(start, end, buffer, bufferSize, signals, keepingLast(last));
        // The end goes first: a stretch cut short may have missed a later start than the one kept.
        // It is passed on raw, not through searchFailureOf, so that lastInChunks gets the
        // stretch's own end.
        return stretchEnd != 0 ? stretchEnd : last;
    }
    // Any start of the later stretch comes after every one of the earlier, which it stops.
    std::int64_t earlierLast = -1;
    std::int64_t laterLast = -1;
    std::int64_t earlierEnd = 0;
    std::int64_t laterEnd = 0;
    searchInTwo(start, middle, end, run, buffer, bufferSize, signals, SplitWinner::Later,
                keepingLast(earlierLast), keepingLast(laterLast), earlierEnd, laterEnd);
    // A later stretch that broke off may have missed starts further on, so even its own last hit
    // does not count.
    if (laterEnd != 0) {
        return laterEnd;
    }
    // The earlier stretch's end is not looked at here, as this very hit may have stopped it.
    if (laterLast >= 0) {
        return laterLast;
    }
    return earlierEnd != 0 ? earlierEnd : earlierLast;
}

std::int64_t countInStretches(const StretchRun& run, std::int64_t middle, std::int64_t end,
                              std::int64_t mark, OccurrenceCount& count, char* buffer,
                              std::int64_t bufferSize, const StretchSignals& signals) {
    // One stretch counts straight into `count`, so a failure leaves a partial tally there; two
    // stretches write it only once both have run their course. Use `count` only after a 0.
    if (middle == NoSplit) {
        const std::int64_t stretchEnd =
            run(0, end, buffer, bufferSize, signals, counting(count, mark));
        return stretchEnd != 0 ? searchFailureOf(stretchEnd) : 0;
    }
    // The two halves add up: the earlier stretch tells no start at or after the middle.
    OccurrenceCount earlier;
    // Each thread has a tally of its own, so neither needs a lock; they are added up after
    // searchInTwo has joined the thread.
    OccurrenceCount later;
    std::int64_t earlierEnd = 0;
    std::int64_t laterEnd = 0;
    searchInTwo(0, middle, end, run, buffer, bufferSize, signals, SplitWinner::None,
                counting(earlier, mark), counting(later, mark), earlierEnd, laterEnd);
    // A cancel says more than anything beside it, and a signal of the stretch's own more than a
    // failed read.
    if (earlierEnd == SearchCancelled || laterEnd == SearchCancelled) {
        return SearchCancelled;
    }
    for (const std::int64_t stretchEnd : {earlierEnd, laterEnd}) {
        // Both 0 and a failed read map to -1 here, so only a signal of the stretch's own gets
        // through.
        if (searchFailureOf(stretchEnd) != -1) {
            return stretchEnd;
        }
    }
    if (earlierEnd != 0 || laterEnd != 0) {
        return -1;
    }
    count = {earlier.total + later.total, earlier.before + later.before,
             earlier.atMark || later.atMark};
    return 0;
}

std::int64_t lastInChunks(
    std::int64_t end, std::int64_t firstChunk,
    const std::function<std::int64_t(std::int64_t start, std::int64_t end)>& lastIn) {
    std::int64_t chunk = firstChunk;
    while (end > 0) {
        // Rounding down can only lengthen a chunk, so `start` stays below `end` for a positive
        // chunk. If pages had 4096 bytes, an `end` of 20000 and a chunk of 5000 would give 15000,
        // rounded to 12288; the next chunk of 10000 would then reach 0.
        const std::int64_t start =
            std::max<std::int64_t>(0, (end - chunk) / SearchPageSize * SearchPageSize);
        const std::int64_t found = lastIn(start, end);
        // Only -1 lets the walk go on to earlier bytes. Any other failure ends it, since the chunk
        // not read through may hold a later start.
        if (found != -1) {
            return found >= 0 ? found : searchFailureOf(found);
        }
        end = start;
        // A first chunk that already reaches the start (a source that does not know its size)
        // must not be doubled past what the type holds.
        chunk = chunk < SearchBackChunkLimit / 2 ? 2 * chunk : SearchBackChunkLimit;
    }
    return -1;
}

std::int64_t findFirstOccurrence(SearchSource& source, std::int64_t from,
                                 const PatternScanner& scanner, char* buffer,
                                 std::int64_t bufferSize, SearchControl* control) {
    const auto patternSize = static_cast<std::int64_t>(scanner.size());
    // An empty pattern would give patternStretches a tail of -1. Both refusals come before the
    // progress is reset.
    if (patternSize == 0 || patternSize > bufferSize) {
        return -1;
    }
    const std::int64_t start = std::max<std::int64_t>(from, 0);
    resetProgress(control);
    const std::int64_t size = source.size();
    const std::int64_t middle = worthSplitting(size - start, scanner.size(), bufferSize)
                                    ? splitPoint(start, size)
                                    : NoSplit;
    // The size only picks the middle. The end stays open, so the last stretch reads to wherever
    // the source ends.
    return firstInStretches(patternStretches(source, scanner), start, middle, NoStretchEnd, buffer,
                            bufferSize, StretchSignals::of(control, NoStretchEnd));
}

}  // namespace tarvel
