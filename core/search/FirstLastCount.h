#pragma once

#include "search/SearchResult.h"
#include "search/StretchPasses.h"

#include <cstdint>
#include <functional>

namespace tarvel {

// The first, last and count searches of every mode, written once over whatever stretches a
// StretchRun reads (a pattern's, a regular expression's): in one stretch, or in two on two
// threads split at `middle` (searchInTwo). `middle` is NoSplit for one stretch. Each ends with a
// status; a failed read stays a failed read.
inline constexpr std::int64_t NoSplit = -1;

// Sets the progress of `control`, if any, back to nothing, as each search does as it starts.
void resetProgress(SearchControl* control);

// The first hit that starts in [start, end), or why the stretch that decided it stopped short.
SearchResult firstInStretches(const StretchRun& run, std::int64_t start, std::int64_t middle,
                              std::int64_t end, char* buffer, std::int64_t bufferSize,
                              const StretchSignals& signals);

// The last hit that starts in [start, end), or why a stretch that decided it stopped short.
SearchResult lastInStretches(const StretchRun& run, std::int64_t start, std::int64_t middle,
                             std::int64_t end, char* buffer, std::int64_t bufferSize,
                             const StretchSignals& signals);

// Every hit that starts in [0, end), counted as it lies around `mark`.
CountResult countInStretches(const StretchRun& run, std::int64_t middle, std::int64_t end,
                             std::int64_t mark, char* buffer, std::int64_t bufferSize,
                             const StretchSignals& signals);

// The last hit that starts before `end`, in chunks going back towards the start: the first
// `firstChunk` bytes long and each next one twice as long, up to SearchBackChunkLimit, each
// beginning on a page and ending where the one after it begins. `lastIn` gives the last hit in
// [start, end) as lastInStretches does; the first chunk that has one, or stops short, decides.
SearchResult lastInChunks(
    std::int64_t end, std::int64_t firstChunk,
    const std::function<SearchResult(std::int64_t start, std::int64_t end)>& lastIn);

// The first occurrence of a pattern at or after `from`, in one stretch or two: the forward search
// of the text and byte modes. Resets the progress of `control`.
SearchResult findFirstOccurrence(SearchSource& source, std::int64_t from,
                                 const PatternScanner& scanner, char* buffer,
                                 std::int64_t bufferSize, SearchControl* control);

}  // namespace tarvel
