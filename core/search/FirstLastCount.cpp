#include "search/FirstLastCount.h"

#include "search/ForwardSearch.h"
#include "search/PatternSearch.h"

#include <algorithm>

namespace tarvel {

namespace {

OccurrenceVisitor keepingLast(SearchResult& last) {
    return [&last](SearchHit hit) {
        last = SearchResult::found(hit);
        return true;
    };
}

OccurrenceVisitor takingFirst(SearchResult& first) {
    return [&first](SearchHit hit) {
        first = SearchResult::found(hit);
        return false;
    };
}

OccurrenceVisitor counting(OccurrenceCount& count, std::int64_t mark) {
    return [&count, mark](SearchHit hit) {
        ++count.total;
        count.before += hit.offset < mark ? 1 : 0;
        count.atMark = count.atMark || hit.offset == mark;
        return true;
    };
}

// What a search gives for a stretch that stopped short: its reason, and no hit.
SearchResult shortOf(SearchStatus stretchEnd) {
    return {stretchEnd, {}};
}

}  // namespace

void resetProgress(SearchControl* control) {
    if (control != nullptr) {
        control->searched.store(0, std::memory_order_relaxed);
    }
}

SearchResult firstInStretches(const StretchRun& run, std::int64_t start, std::int64_t middle,
                              std::int64_t end, char* buffer, std::int64_t bufferSize,
                              const StretchSignals& signals) {
    SearchResult found;
    if (middle == NoSplit) {
        const SearchStatus stretchEnd =
            run(start, end, buffer, bufferSize, signals, takingFirst(found));
        return found.wasFound() || !stoppedShort(stretchEnd) ? found : shortOf(stretchEnd);
    }
    // A hit in the earlier stretch comes before any in the later, which it stops; the earlier
    // always runs to its end or its first hit.
    SearchResult laterFound;
    SearchStatus earlierEnd = SearchStatus::NotFound;
    SearchStatus laterEnd = SearchStatus::NotFound;
    searchInTwo(start, middle, end, run, buffer, bufferSize, signals, SplitWinner::Earlier,
                takingFirst(found), takingFirst(laterFound), earlierEnd, laterEnd);
    if (found.wasFound()) {
        return found;
    }
    if (stoppedShort(earlierEnd)) {
        return shortOf(earlierEnd);
    }
    return laterFound.wasFound() || !stoppedShort(laterEnd) ? laterFound : shortOf(laterEnd);
}

SearchResult lastInStretches(const StretchRun& run, std::int64_t start, std::int64_t middle,
                             std::int64_t end, char* buffer, std::int64_t bufferSize,
                             const StretchSignals& signals) {
    SearchResult last;
    if (middle == NoSplit) {
        const SearchStatus stretchEnd =
            run(start, end, buffer, bufferSize, signals, keepingLast(last));
        return stoppedShort(stretchEnd) ? shortOf(stretchEnd) : last;
    }
    // Any hit of the later stretch comes after every one of the earlier, which it stops.
    SearchResult laterLast;
    SearchStatus earlierEnd = SearchStatus::NotFound;
    SearchStatus laterEnd = SearchStatus::NotFound;
    searchInTwo(start, middle, end, run, buffer, bufferSize, signals, SplitWinner::Later,
                keepingLast(last), keepingLast(laterLast), earlierEnd, laterEnd);
    if (stoppedShort(laterEnd)) {
        return shortOf(laterEnd);
    }
    if (laterLast.wasFound()) {
        return laterLast;
    }
    return stoppedShort(earlierEnd) ? shortOf(earlierEnd) : last;
}

CountResult countInStretches(const StretchRun& run, std::int64_t middle, std::int64_t end,
                             std::int64_t mark, char* buffer, std::int64_t bufferSize,
                             const StretchSignals& signals) {
    if (middle == NoSplit) {
        OccurrenceCount count;
        const SearchStatus stretchEnd =
            run(0, end, buffer, bufferSize, signals, counting(count, mark));
        return stoppedShort(stretchEnd) ? CountResult{stretchEnd, {}} : CountResult::of(count);
    }
    // The two halves add up: the earlier stretch tells no hit that starts at or after the middle.
    OccurrenceCount earlier;
    OccurrenceCount later;
    SearchStatus earlierEnd = SearchStatus::NotFound;
    SearchStatus laterEnd = SearchStatus::NotFound;
    searchInTwo(0, middle, end, run, buffer, bufferSize, signals, SplitWinner::None,
                counting(earlier, mark), counting(later, mark), earlierEnd, laterEnd);
    // A cancel says more than anything beside it, and an expression given up more than a failed
    // read.
    for (const SearchStatus reason :
         {SearchStatus::Cancelled, SearchStatus::GaveUp, SearchStatus::ReadFailed}) {
        if (earlierEnd == reason || laterEnd == reason) {
            return {reason, {}};
        }
    }
    return CountResult::of({earlier.total + later.total, earlier.before + later.before,
                            earlier.atMark || later.atMark});
}

SearchResult lastInChunks(
    std::int64_t end, std::int64_t firstChunk,
    const std::function<SearchResult(std::int64_t start, std::int64_t end)>& lastIn) {
    std::int64_t chunk = firstChunk;
    while (end > 0) {
        const std::int64_t start =
            std::max<std::int64_t>(0, (end - chunk) / SearchPageSize * SearchPageSize);
        const SearchResult found = lastIn(start, end);
        if (found.status != SearchStatus::NotFound) {
            return found;
        }
        end = start;
        // A first chunk that already reaches the start (a source that does not know its size)
        // must not be doubled past what the type holds.
        chunk = chunk < SearchBackChunkLimit / 2 ? 2 * chunk : SearchBackChunkLimit;
    }
    return {};
}

SearchResult findFirstOccurrence(SearchSource& source, std::int64_t from,
                                 const PatternScanner& scanner, char* buffer,
                                 std::int64_t bufferSize, SearchControl* control) {
    const auto patternSize = static_cast<std::int64_t>(scanner.size());
    if (patternSize == 0 || patternSize > bufferSize) {
        return {};
    }
    const std::int64_t start = std::max<std::int64_t>(from, 0);
    resetProgress(control);
    const std::int64_t size = source.size();
    const std::int64_t middle = worthSplitting(size - start, scanner.size(), bufferSize)
                                    ? splitPoint(start, size)
                                    : NoSplit;
    return firstInStretches(patternStretches(source, scanner), start, middle, NoStretchEnd, buffer,
                            bufferSize, StretchSignals::of(control, NoStretchEnd));
}

}  // namespace tarvel
