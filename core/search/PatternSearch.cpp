/*
 * Runs a pattern's first, last and counting searches by handing a PatternScanner to the shared
 * stretch passes. The forward search goes straight to findFirstOccurrence. The other two reset the
 * progress, turn down a pattern that is empty or longer than the buffer, and only then build the
 * scanner and split a long range in two where worthSplitting agrees.
 */
#include "search/PatternSearch.h"

#include "search/FirstLastCount.h"
#include "search/ForwardSearch.h"
#include "search/PatternScanner.h"

#include <algorithm>
#include <limits>

namespace tarvel {

namespace {

// Where [start, end) splits into two stretches, or NoSplit.
std::int64_t middleOf(std::int64_t start, std::int64_t end, const PatternScanner& scanner,
                      std::int64_t bufferSize) {
    return worthSplitting(end - start, scanner.size(), bufferSize) ? splitPoint(start, end)
                                                                   : NoSplit;
}

// True for a pattern without places as well, so the caller has to turn away an empty pattern
// first.
bool onlyAnyBytes(const SearchPattern& pattern) {
    return std::all_of(pattern.places().begin(), pattern.places().end(),
                       [](const SearchPattern::Place& place) { return place.anyByte(); });
}

}  // namespace

SearchResult findFirst(SearchSource& source, std::int64_t from, const SearchPattern& pattern,
                       char* buffer, std::int64_t bufferSize, SearchControl* control) {
    return findFirstOccurrence(source, from, PatternScanner(pattern), buffer, bufferSize, control);
}

SearchResult findLast(SearchSource& source, std::int64_t before, const SearchPattern& pattern,
                      char* buffer, std::int64_t bufferSize, SearchControl* control) {
    resetProgress(control);
    const auto patternSize = static_cast<std::int64_t>(pattern.size());
    if (patternSize == 0 || patternSize > bufferSize) {
        return {};
    }
    const PatternScanner scanner(pattern);
    const StretchRun run = patternStretches(source, scanner);
    const std::int64_t size = source.size();
    // Without the size to begin at, one look forward from the start.
    const std::int64_t end = std::min(before, size >= 0 ? size : NoStretchEnd - patternSize);
    // With a known size the first chunk is SearchPassSize bytes; otherwise it is as long as `end`
    // itself, so that a single chunk reaches back to offset 0.
    return lastInChunks(
        end, size >= 0 ? SearchPassSize : end, [&](std::int64_t start, std::int64_t chunkEnd) {
            // Each chunk is weighed for a split by its own length, since the chunks differ in
            // size.
            return lastInStretches(run, start, middleOf(start, chunkEnd, scanner, bufferSize),
                                   chunkEnd, buffer, bufferSize,
                                   StretchSignals::of(control, chunkEnd));
        });
}

CountResult countOccurrences(SearchSource& source, std::int64_t mark, const SearchPattern& pattern,
                             char* buffer, std::int64_t bufferSize, SearchControl* control) {
    resetProgress(control);
    const auto patternSize = static_cast<std::int64_t>(pattern.size());
    if (patternSize == 0 || patternSize > bufferSize) {
        return {};
    }
    const std::int64_t size = source.size();
    if (size >= 0 && onlyAnyBytes(pattern)) {
        // Every place where the pattern fits, without telling each of them.
        OccurrenceCount count;
        // A pattern of 3 bytes fits a source of 10 at offsets 0 to 7, so the total is 8; a mark of
        // 5 has 5 places before it and one at it, a mark of 8 has all 8 before it and none at it.
        // A source shorter than the pattern gives 0, which also keeps the clamp's upper bound from
        // falling below its lower one.
        count.total = std::max<std::int64_t>(0, size - patternSize + 1);
        count.before = std::clamp<std::int64_t>(mark, 0, count.total);
        count.atMark = mark >= 0 && mark < count.total;
        if (control != nullptr) {
            // No stretch runs on this path, so the progress is set to the full size here.
            control->searched.store(size, std::memory_order_relaxed);
        }
        return CountResult::of(count);
    }
    const PatternScanner scanner(pattern);
    const std::int64_t middle =
        worthSplitting(size, scanner.size(), bufferSize) ? splitPoint(0, size) : NoSplit;
    return countInStretches(patternStretches(source, scanner), middle, NoStretchEnd, mark, buffer,
                            bufferSize, StretchSignals::of(control, NoStretchEnd));
}

}  // namespace tarvel
