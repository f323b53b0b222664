#pragma once

#include "search/PatternSearch.h"
#include "search/SearchStretch.h"

#include <cstdint>
#include <functional>

namespace tarvel {

// The three searches of every mode, written once over whatever stretches a StretchRun reads
// (a pattern's, a regular expression's): in one stretch, or in two on two threads split at
// `middle` (searchInTwo). `middle` is NoSplit for one stretch.
inline constexpr std::int64_t NoSplit = -1;

// Sets the progress of `control`, if any, back to nothing, as each search does as it starts.
void resetProgress(SearchControl* control);

// What a search gives for a stretch's end that is not 0: a cancel, and any other signal a
// stretch gives of its own (a regular expression given up), as it is; a failed read as -1.
std::int64_t searchFailureOf(std::int64_t stretchEnd);

// The first start in [start, end), or the failure of the stretch that decided it.
std::int64_t firstInStretches(const StretchRun& run, std::int64_t start, std::int64_t middle,
                              std::int64_t end, char* buffer, std::int64_t bufferSize,
                              const StretchSignals& signals);

// The last start in [start, end): 0 or more, -1 for none, or the end of a stretch that did not
// run its course.
std::int64_t lastInStretches(const StretchRun& run, std::int64_t start, std::int64_t middle,
                             std::int64_t end, char* buffer, std::int64_t bufferSize,
                             const StretchSignals& signals);

// Every start in [0, end) counted into `count` as it lies around `mark`: 0, or a failure.
std::int64_t countInStretches(const StretchRun& run, std::int64_t middle, std::int64_t end,
                              std::int64_t mark, OccurrenceCount& count, char* buffer,
                              std::int64_t bufferSize, const StretchSignals& signals);

// The last start before `end`, in chunks going back towards the start: the first `firstChunk`
// bytes long and each next one twice as long, up to SearchBackChunkLimit, each beginning on a page
// and ending where the one after it begins. `lastIn` gives the last start in [start, end) as
// lastInStretches does. Gives that start, -1 for none, or a failure.
std::int64_t lastInChunks(
    std::int64_t end, std::int64_t firstChunk,
    const std::function<std::int64_t(std::int64_t start, std::int64_t end)>& lastIn);

// The first occurrence of a pattern at or after `from`, in one stretch or two: the forward search
// of the text and byte modes. Resets the progress of `control`.
std::int64_t findFirstOccurrence(SearchSource& source, std::int64_t from,
                                 const PatternScanner& scanner, char* buffer,
                                 std::int64_t bufferSize, SearchControl* control);

}  // namespace tarvel
