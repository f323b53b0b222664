// The searches of the regular-expression mode: the stretches of RegexStretch, in one piece or two
// as the other modes' searches run theirs (PatternSearch.cpp).
#include "search/RegexSearch.h"

#include "search/ForwardSearch.h"
#include "search/RegexStretch.h"
#include "search/SearchStretch.h"

#include <algorithm>

namespace tarvel {

namespace {

// What a search gives for the end of a stretch that did not run its course.
std::int64_t failureOf(std::int64_t end) {
    return end == SearchCancelled || end == RegexGaveUp ? end : -1;
}

void resetProgress(SearchControl* control) {
    if (control != nullptr) {
        control->searched.store(0, std::memory_order_relaxed);
    }
}

StretchRun stretchesOf(SearchSource& source, const RegexPattern& pattern) {
    return [&source, &pattern](std::int64_t start, std::int64_t end, char* buffer,
                               std::int64_t bufferSize, const StretchSignals& signals,
                               const OccurrenceVisitor& visit) {
        return searchRegexStretch(source, start, end, pattern.compiled(), buffer, bufferSize,
                                  signals, visit);
    };
}

// Whether [start, end) of a source of `size` bytes is worth two stretches.
bool worthTwo(std::int64_t size, std::int64_t start, std::int64_t end, std::int64_t bufferSize) {
    return size >= 0 && worthSplitting(std::min(end, size) - start, 1, bufferSize);
}

OccurrenceVisitor keepingLast(std::int64_t& last) {
    return [&last](std::int64_t at) {
        last = at;
        return true;
    };
}

OccurrenceVisitor counting(OccurrenceCount& count, std::int64_t mark) {
    return [&count, mark](std::int64_t at) {
        ++count.total;
        count.before += at < mark ? 1 : 0;
        count.atMark = count.atMark || at == mark;
        return true;
    };
}

// The last start in [start, end): 0 or more, -1 for none, or a stretch's end.
std::int64_t lastIn(SearchSource& source, std::int64_t size, std::int64_t start, std::int64_t end,
                    const RegexPattern& pattern, char* buffer, std::int64_t bufferSize,
                    SearchControl* control) {
    const StretchRun run = stretchesOf(source, pattern);
    const StretchSignals signals = StretchSignals::of(control, end);
    if (!worthTwo(size, start, end, bufferSize)) {
        std::int64_t last = -1;
        const std::int64_t stretchEnd =
            run(start, end, buffer, bufferSize, signals, keepingLast(last));
        return stretchEnd != 0 ? stretchEnd : last;
    }
    // Any start of the later stretch comes after every one of the earlier, which it stops.
    std::int64_t earlierLast = -1;
    std::int64_t laterLast = -1;
    std::int64_t earlierEnd = 0;
    std::int64_t laterEnd = 0;
    searchInTwo(start, splitPoint(start, end), end, run, buffer, bufferSize, signals,
                SplitWinner::Later, keepingLast(earlierLast), keepingLast(laterLast), earlierEnd,
                laterEnd);
    if (laterEnd != 0) {
        return laterEnd;
    }
    if (laterLast >= 0) {
        return laterLast;
    }
    return earlierEnd != 0 ? earlierEnd : earlierLast;
}

}  // namespace

std::int64_t findFirstMatch(SearchSource& source, std::int64_t from, const RegexPattern& pattern,
                            char* buffer, std::int64_t bufferSize, SearchControl* control) {
    resetProgress(control);
    if (bufferSize < 1) {
        return -1;
    }
    const std::int64_t start = std::max<std::int64_t>(from, 0);
    const std::int64_t size = source.size();
    const std::int64_t end = size >= 0 ? size : NoStretchEnd;
    const StretchRun run = stretchesOf(source, pattern);
    const StretchSignals signals = StretchSignals::of(control, NoStretchEnd);
    std::int64_t found = -1;
    const OccurrenceVisitor takeFirst = [&found](std::int64_t at) {
        found = at;
        return false;
    };
    if (!worthTwo(size, start, end, bufferSize)) {
        const std::int64_t stretchEnd = run(start, end, buffer, bufferSize, signals, takeFirst);
        return found >= 0 ? found : failureOf(stretchEnd);
    }
    // A start in the earlier stretch comes before any in the later, which it stops; the earlier
    // always runs to its end or its first start.
    std::int64_t laterFound = -1;
    std::int64_t earlierEnd = 0;
    std::int64_t laterEnd = 0;
    searchInTwo(
        start, splitPoint(start, end), end, run, buffer, bufferSize, signals, SplitWinner::Earlier,
        takeFirst,
        [&laterFound](std::int64_t at) {
            laterFound = at;
            return false;
        },
        earlierEnd, laterEnd);
    if (found >= 0) {
        return found;
    }
    if (earlierEnd != 0) {
        return failureOf(earlierEnd);
    }
    return laterFound >= 0 ? laterFound : failureOf(laterEnd);
}

std::int64_t findLastMatch(SearchSource& source, std::int64_t before, const RegexPattern& pattern,
                           char* buffer, std::int64_t bufferSize, SearchControl* control) {
    resetProgress(control);
    if (bufferSize < 1) {
        return -1;
    }
    const std::int64_t size = source.size();
    // Starts before `end` are looked for, each chunk ending where the one after it begins.
    std::int64_t end = std::min(before, size >= 0 ? size : NoStretchEnd);
    // Without the size to begin at, one look forward from the start.
    std::int64_t chunk = size >= 0 ? SearchPassSize : end;
    while (end > 0) {
        const std::int64_t start =
            std::max<std::int64_t>(0, (end - chunk) / SearchPageSize * SearchPageSize);
        const std::int64_t found =
            lastIn(source, size, start, end, pattern, buffer, bufferSize, control);
        if (found != -1) {
            return found >= 0 ? found : failureOf(found);
        }
        end = start;
        chunk = std::min(2 * chunk, SearchBackChunkLimit);
    }
    return -1;
}

std::int64_t countMatches(SearchSource& source, std::int64_t mark, const RegexPattern& pattern,
                          char* buffer, std::int64_t bufferSize, OccurrenceCount& count,
                          SearchControl* control) {
    count = {};
    resetProgress(control);
    if (bufferSize < 1) {
        return 0;
    }
    const std::int64_t size = source.size();
    const std::int64_t end = size >= 0 ? size : NoStretchEnd;
    const StretchRun run = stretchesOf(source, pattern);
    const StretchSignals signals = StretchSignals::of(control, NoStretchEnd);
    if (!worthTwo(size, 0, end, bufferSize)) {
        const std::int64_t stretchEnd =
            run(0, end, buffer, bufferSize, signals, counting(count, mark));
        return stretchEnd != 0 ? failureOf(stretchEnd) : 0;
    }
    // The two halves add up: the earlier stretch tells no start at or after the middle.
    OccurrenceCount earlier;
    OccurrenceCount later;
    std::int64_t earlierEnd = 0;
    std::int64_t laterEnd = 0;
    searchInTwo(0, splitPoint(0, end), end, run, buffer, bufferSize, signals, SplitWinner::None,
                counting(earlier, mark), counting(later, mark), earlierEnd, laterEnd);
    for (const std::int64_t stretchEnd : {SearchCancelled, RegexGaveUp}) {
        if (earlierEnd == stretchEnd || laterEnd == stretchEnd) {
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

}  // namespace tarvel
