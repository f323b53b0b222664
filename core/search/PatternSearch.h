#pragma once

#include "search/SearchControl.h"
#include "search/SearchPattern.h"
#include "search/SearchResult.h"
#include "search/SearchSource.h"

#include <cstdint>

namespace tarvel {

// The searches of the search modes, over any source of bytes and holes, in passes through
// `buffer` as the forward search of a text reads them (StretchPasses.h): an occurrence across a
// pass boundary, a hole's edge or the split of a long search in two is found as in one look at the
// whole file. Holes are skipped unless the pattern may lie in zero bytes alone (hex "00 00").
// Each ends with a status (SearchResult.h): a hit is as long as the pattern. Progress goes into
// `control`, which each resets as it starts. Memory use does not grow
// with the file.

// The backward search reads chunks of the file from `before` towards its start, each scanned
// forward: the first is SearchPassSize bytes long and each next one twice as long up to this, so
// that an occurrence near `before` costs little and one far from it little more than a forward
// search of the same bytes (at most this much is read past it).
constexpr std::int64_t SearchBackChunkLimit = 64 * 1024 * 1024;

// The first occurrence of `pattern` that starts at or after `from`.
SearchResult findFirst(SearchSource& source, std::int64_t from, const SearchPattern& pattern,
                       char* buffer, std::int64_t bufferSize, SearchControl* control = nullptr);

// The last occurrence that starts before `before` (it may reach past it). Progress counts the
// bytes dealt with from `before` (or the source's end) downwards.
SearchResult findLast(SearchSource& source, std::int64_t before, const SearchPattern& pattern,
                      char* buffer, std::int64_t bufferSize, SearchControl* control = nullptr);

// Every place in the source where `pattern` starts, overlapping ones too, and how they lie
// around `mark` (the region's offset), in one stretch or two as the forward search reads.
CountResult countOccurrences(SearchSource& source, std::int64_t mark, const SearchPattern& pattern,
                             char* buffer, std::int64_t bufferSize,
                             SearchControl* control = nullptr);

}  // namespace tarvel
