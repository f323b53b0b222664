// The searches of the regular-expression mode: the stretches of RegexStretch, in one piece or two
// as the other modes' searches run theirs (PatternSearch.cpp).
#include "regex/RegexSearch.h"

#include "regex/RegexStretch.h"
#include "search/FirstLastCount.h"
#include "search/ForwardSearch.h"

#include <algorithm>

namespace tarvel {

namespace {

// The closure keeps references to the source and the pattern, so both must outlive the StretchRun.
StretchRun stretchesOf(SearchSource& source, const RegexPattern& pattern) {
    return [&source, &pattern](std::int64_t start, std::int64_t end, char* buffer,
                               std::int64_t bufferSize, const StretchSignals& signals,
                               const OccurrenceVisitor& visit) {
        return searchRegexStretch(source, start, end, pattern.compiled(), buffer, bufferSize,
                                  signals, visit);
    };
}

// Where [start, end) of a source of `size` bytes splits into two stretches, or NoSplit.
std::int64_t middleOf(std::int64_t size, std::int64_t start, std::int64_t end,
                      std::int64_t bufferSize) {
    // A source of unknown size is not split. The end is cut at the size before the length is
    // weighed: with size 1000, start 200 and end NoStretchEnd, 800 bytes count.
    const bool worthTwo = size >= 0 && worthSplitting(std::min(end, size) - start, 1, bufferSize);
    return worthTwo ? splitPoint(start, end) : NoSplit;
}

}  // namespace

SearchResult findFirstMatch(SearchSource& source, std::int64_t from, const RegexPattern& pattern,
                            char* buffer, std::int64_t bufferSize, SearchControl* control) {
    resetProgress(control);
    // A pass needs room for at least one byte; without it the default result is returned before
    // the source is asked for anything.
    if (bufferSize < 1) {
        return {};
    }
    // A negative `from` means the start of the file. One at or past the known size needs no check
    // here, since the stretch then ends as NotFound without reading.
    const std::int64_t start = std::max<std::int64_t>(from, 0);
    const std::int64_t size = source.size();
    // When the size is unknown, the stretch runs on until a read returns no bytes, which marks the
    // end of the file.
    const std::int64_t end = size >= 0 ? size : NoStretchEnd;
    return firstInStretches(stretchesOf(source, pattern), start,
                            middleOf(size, start, end, bufferSize), end, buffer, bufferSize,
                            StretchSignals::of(control, NoStretchEnd));
}

// `before` bounds only where a match starts. With `before` 100, a match of 5 bytes at 98 is found,
// because the stretch reads on past its end by the longest match the expression can have.
SearchResult findLastMatch(SearchSource& source, std::int64_t before, const RegexPattern& pattern,
                           char* buffer, std::int64_t bufferSize, SearchControl* control) {
    resetProgress(control);
    if (bufferSize < 1) {
        return {};
    }
    const StretchRun run = stretchesOf(source, pattern);
    const std::int64_t size = source.size();
    // A `before` past the known size is cut to it; with the size unknown it stands as given.
    const std::int64_t end = std::min(before, size >= 0 ? size : NoStretchEnd);
    // Without the size to begin at, one look forward from the start.
    return lastInChunks(
        end, size >= 0 ? SearchPassSize : end, [&](std::int64_t start, std::int64_t chunkEnd) {
            // Each chunk is weighed for a split by its own length, not the file's.
            return lastInStretches(run, start, middleOf(size, start, chunkEnd, bufferSize),
                                   chunkEnd, buffer, bufferSize,
                                   StretchSignals::of(control, chunkEnd));
        });
}

// Counts starts, not separate matches, so overlapping ones all count: "aa" in "aaaa" gives 3, at
// offsets 0, 1 and 2. The count begins at offset 0 wherever `mark` lies.
CountResult countMatches(SearchSource& source, std::int64_t mark, const RegexPattern& pattern,
                         char* buffer, std::int64_t bufferSize, SearchControl* control) {
    resetProgress(control);
    if (bufferSize < 1) {
        return {};
    }
    const std::int64_t size = source.size();
    const std::int64_t end = size >= 0 ? size : NoStretchEnd;
    return countInStretches(stretchesOf(source, pattern), middleOf(size, 0, end, bufferSize), end,
                            mark, buffer, bufferSize, StretchSignals::of(control, NoStretchEnd));
}

}  // namespace tarvel
