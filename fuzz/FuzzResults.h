#pragma once

#include "search/SearchResult.h"

#include <cstdio>
#include <cstdlib>

namespace tarvel::fuzz {

// The hit of a search of bytes in memory, with offset -1 for none. Such a search neither fails a
// read nor is cancelled, and the fuzz targets' expressions never make PCRE2 give up: any of
// these aborts.
inline SearchHit hitOrNone(const SearchResult& result, const char* what) {
    if (stoppedShort(result.status)) {
        std::fprintf(stderr, "%s stopped short (status %d)\n", what,
                     static_cast<int>(result.status));
        std::abort();
    }
    return result.wasFound() ? result.hit : SearchHit{-1, 0};
}

// The count of such a search, aborting as hitOrNone does.
inline OccurrenceCount countOf(const CountResult& result, const char* what) {
    if (!result.counted()) {
        std::fprintf(stderr, "%s stopped short (status %d)\n", what,
                     static_cast<int>(result.status));
        std::abort();
    }
    return result.count;
}

}  // namespace tarvel::fuzz
