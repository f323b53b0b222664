#include "search/PatternSearch.h"

#include "search/ForwardSearch.h"
#include "search/PatternScanner.h"
#include "search/SearchStretch.h"

#include <algorithm>
#include <limits>

namespace tarvel {

namespace {

constexpr std::int64_t NoEnd = std::numeric_limits<std::int64_t>::max();

// What a search gives for the end of a stretch that did not run its course.
std::int64_t failureOf(std::int64_t end) {
    return end == SearchCancelled ? SearchCancelled : -1;
}

void resetProgress(SearchControl* control) {
    if (control != nullptr) {
        control->searched.store(0, std::memory_order_relaxed);
    }
}

OccurrenceVisitor keepingLast(std::int64_t& last) {
    return [&last](std::int64_t at) {
        last = at;
        return true;
    };
}

// The last occurrence that starts in [start, end) of `source`, which ends where the last such
// occurrence would: 0 or more, -1 for none, or a stretch's end.
std::int64_t lastIn(SearchSource& source, std::int64_t start, std::int64_t end,
                    const PatternScanner& scanner, char* buffer, std::int64_t bufferSize,
                    SearchControl* control) {
    const StretchSignals signals = StretchSignals::of(control, end);
    if (!worthSplitting(end - start, scanner.size(), bufferSize)) {
        std::int64_t last = -1;
        const std::int64_t stretchEnd =
            searchStretch(source, start, scanner, buffer, bufferSize, signals, keepingLast(last));
        return stretchEnd != 0 ? stretchEnd : last;
    }
    // Any hit of the later stretch comes after every one of the earlier, which it stops.
    std::int64_t earlierLast = -1;
    std::int64_t laterLast = -1;
    std::int64_t earlierEnd = 0;
    std::int64_t laterEnd = 0;
    searchInTwo(source, start, splitPoint(start, end), scanner, buffer, bufferSize, signals,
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

OccurrenceVisitor counting(OccurrenceCount& count, std::int64_t mark) {
    return [&count, mark](std::int64_t at) {
        ++count.total;
        count.before += at < mark ? 1 : 0;
        count.atMark = count.atMark || at == mark;
        return true;
    };
}

bool onlyAnyBytes(const SearchPattern& pattern) {
    return std::all_of(pattern.places().begin(), pattern.places().end(),
                       [](const SearchPattern::Place& place) { return place.anyByte(); });
}

}  // namespace

std::int64_t findFirst(SearchSource& source, std::int64_t from, const SearchPattern& pattern,
                       char* buffer, std::int64_t bufferSize, SearchControl* control) {
    return findFirstOccurrence(source, from, PatternScanner(pattern), buffer, bufferSize, control);
}

std::int64_t findLast(SearchSource& source, std::int64_t before, const SearchPattern& pattern,
                      char* buffer, std::int64_t bufferSize, SearchControl* control) {
    resetProgress(control);
    const auto patternSize = static_cast<std::int64_t>(pattern.size());
    if (patternSize == 0 || patternSize > bufferSize) {
        return -1;
    }
    const PatternScanner scanner(pattern);
    const std::int64_t size = source.size();
    // Starts before `end` are looked for, each chunk ending where the one after it begins.
    std::int64_t end = std::min(before, size >= 0 ? size : NoEnd - patternSize);
    // Without the size to begin at, one look forward from the start.
    std::int64_t chunk = size >= 0 ? SearchPassSize : end;
    while (end > 0) {
        const std::int64_t start =
            std::max<std::int64_t>(0, (end - chunk) / SearchPageSize * SearchPageSize);
        // Occurrences that begin before the chunk's end and reach past it, but no later ones.
        SourcePrefix upToEnd(source, end + patternSize - 1);
        const std::int64_t found =
            lastIn(upToEnd, start, end, scanner, buffer, bufferSize, control);
        if (found != -1) {
            return found >= 0 ? found : failureOf(found);
        }
        end = start;
        chunk = std::min(2 * chunk, SearchBackChunkLimit);
    }
    return -1;
}

std::int64_t countOccurrences(SearchSource& source, std::int64_t mark, const SearchPattern& pattern,
                              char* buffer, std::int64_t bufferSize, OccurrenceCount& count,
                              SearchControl* control) {
    count = {};
    resetProgress(control);
    const auto patternSize = static_cast<std::int64_t>(pattern.size());
    if (patternSize == 0 || patternSize > bufferSize) {
        return 0;
    }
    const std::int64_t size = source.size();
    if (size >= 0 && onlyAnyBytes(pattern)) {
        // Every place where the pattern fits, without telling each of them.
        count.total = std::max<std::int64_t>(0, size - patternSize + 1);
        count.before = std::clamp<std::int64_t>(mark, 0, count.total);
        count.atMark = mark >= 0 && mark < count.total;
        if (control != nullptr) {
            control->searched.store(size, std::memory_order_relaxed);
        }
        return 0;
    }
    const PatternScanner scanner(pattern);
    const StretchSignals signals = StretchSignals::of(control, NoEnd);
    if (!worthSplitting(size, scanner.size(), bufferSize)) {
        const std::int64_t end =
            searchStretch(source, 0, scanner, buffer, bufferSize, signals, counting(count, mark));
        return end != 0 ? failureOf(end) : 0;
    }
    // The two halves add up: the first stretch sees no start at or after the middle.
    OccurrenceCount earlier;
    OccurrenceCount later;
    std::int64_t earlierEnd = 0;
    std::int64_t laterEnd = 0;
    searchInTwo(source, 0, splitPoint(0, size), scanner, buffer, bufferSize, signals,
                SplitWinner::None, counting(earlier, mark), counting(later, mark), earlierEnd,
                laterEnd);
    if (earlierEnd != 0 || laterEnd != 0) {
        return failureOf(earlierEnd == SearchCancelled ? earlierEnd : laterEnd);
    }
    count = {earlier.total + later.total, earlier.before + later.before,
             earlier.atMark || later.atMark};
    return 0;
}

}  // namespace tarvel
