// Where a long search hands over from one look to another, for the tests that put occurrences
// across those places: the split of a forward search or count into two stretches, and the
// backward search's chunks and the split of the first chunk long enough for two stretches.
#pragma once

#include "search/ForwardSearch.h"
#include "search/PatternSearch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarvel::test {

// Where a search splits [start, end) in two: a page near its middle.
inline std::int64_t middleOf(std::int64_t start, std::int64_t end) {
    return (start + (end - start) / 2) / SearchPageSize * SearchPageSize;
}

// The starts of the backward search's chunks from `before`: each twice as long as the one after
// it, from a pass up to SearchBackChunkLimit, beginning on a page.
inline std::vector<std::int64_t> chunkStarts(std::int64_t before) {
    std::vector<std::int64_t> edges;
    for (std::int64_t end = before, chunk = SearchPassSize; end > 0;
         chunk = std::min(2 * chunk, SearchBackChunkLimit)) {
        end = std::max<std::int64_t>(0, (end - chunk) / SearchPageSize * SearchPageSize);
        edges.push_back(end);
    }
    return edges;
}

// In a source of `size` bytes: the forward split, the first two chunk starts, the start of the
// first chunk long enough to be split, and its split; empty when no chunk is long enough.
inline std::vector<std::int64_t> splitAndChunkEdges(std::int64_t size) {
    const std::vector<std::int64_t> chunks = chunkStarts(size);
    std::int64_t splitChunkEnd = size;
    std::size_t c = 0;
    while (c < chunks.size() && splitChunkEnd - chunks[c] < SearchSplitSize) {
        splitChunkEnd = chunks[c++];
    }
    if (c >= chunks.size() || chunks[c] == 0 || chunks.size() < 2) {
        return {};
    }
    return {middleOf(0, size), chunks[0], chunks[1], chunks[c], middleOf(chunks[c], splitChunkEnd)};
}

}  // namespace tarvel::test
