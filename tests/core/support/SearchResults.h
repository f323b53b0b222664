// What the search tests expect of a search's end, written as the searches give it, and printed
// readably when it differs.
#pragma once

#include "search/SearchResult.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace tarvel {

inline const char* statusName(SearchStatus status) {
    switch (status) {
        case SearchStatus::Found:
            return "found";
        case SearchStatus::NotFound:
            return "not found";
        case SearchStatus::Cancelled:
            return "cancelled";
        case SearchStatus::ReadFailed:
            return "read failed";
        case SearchStatus::GaveUp:
            return "gave up";
    }
    return "?";
}

inline void PrintTo(SearchStatus status, std::ostream* out) {
    *out << statusName(status);
}

inline void PrintTo(const SearchHit& hit, std::ostream* out) {
    *out << hit.offset << " (" << hit.length << " bytes)";
}

inline void PrintTo(const SearchResult& result, std::ostream* out) {
    *out << statusName(result.status);
    if (result.wasFound()) {
        *out << " at " << result.hit.offset << ", " << result.hit.length << " bytes";
    }
}

inline void PrintTo(const CountResult& result, std::ostream* out) {
    *out << statusName(result.status) << ": " << result.count.total << ", " << result.count.before
         << " before the mark" << (result.count.atMark ? ", one at it" : "");
}

namespace test {

inline SearchResult hitAt(std::int64_t offset, std::int64_t length) {
    return SearchResult::found({offset, length});
}

inline SearchResult endedWith(SearchStatus status) {
    return {status, {}};
}

inline const SearchResult NothingFound = endedWith(SearchStatus::NotFound);

// A pattern's hit at `start`, as long as the pattern; nothing found where `start` is -1.
inline SearchResult patternHitAt(std::int64_t start, std::size_t patternSize) {
    return start < 0 ? NothingFound : hitAt(start, static_cast<std::int64_t>(patternSize));
}

// Each start with the length every hit of a pattern has.
inline std::vector<SearchHit> hitsOf(const std::vector<std::int64_t>& starts, std::int64_t length) {
    std::vector<SearchHit> hits;
    for (const std::int64_t start : starts) {
        hits.push_back({start, length});
    }
    return hits;
}

// Of hits in order of their starts: the first that starts at or after `from`, the last that
// starts before `before`, as the searches give them.
inline SearchResult firstHit(const std::vector<SearchHit>& hits, std::int64_t from) {
    const auto it = std::find_if(hits.begin(), hits.end(),
                                 [from](const SearchHit& hit) { return hit.offset >= from; });
    return it == hits.end() ? NothingFound : SearchResult::found(*it);
}

inline SearchResult lastHit(const std::vector<SearchHit>& hits, std::int64_t before) {
    const auto it = std::find_if(hits.rbegin(), hits.rend(),
                                 [before](const SearchHit& hit) { return hit.offset < before; });
    return it == hits.rend() ? NothingFound : SearchResult::found(*it);
}

// The count the searches give of hits that start at `starts`, around `mark`.
inline CountResult countAround(const std::vector<std::int64_t>& starts, std::int64_t mark) {
    const auto before = std::lower_bound(starts.begin(), starts.end(), mark);
    return CountResult::of(
        {std::ssize(starts), before - starts.begin(), before != starts.end() && *before == mark});
}

}  // namespace test
}  // namespace tarvel
