#pragma once

#include "engine/SearchTarget.h"
#include "search/SearchControl.h"
#include "search/SearchResult.h"
#include "search/SearchSource.h"

#include <cstdint>

namespace tarvel {

// The three searches of the search mode, over whatever a search target looks for: a text's or
// bytes' pattern (PatternSearch.h) or a regular expression (RegexSearch.h). Both kinds end with
// the same statuses and hits, so each step of the engine is written once for every mode.
class ModeSearches {
public:
    // `target` occurs somewhere (a pattern or an expression) and outlives this.
    explicit ModeSearches(const SearchTarget& target) : m_target(target) {}

    // The first hit that starts at or after `from`.
    SearchResult first(SearchSource& source, std::int64_t from, char* buffer,
                       std::int64_t bufferSize, SearchControl* control) const;
    // The last hit that starts before `before`.
    SearchResult last(SearchSource& source, std::int64_t before, char* buffer,
                      std::int64_t bufferSize, SearchControl* control) const;
    // Every place where the target starts, and how they lie around `mark`.
    CountResult count(SearchSource& source, std::int64_t mark, char* buffer,
                      std::int64_t bufferSize, SearchControl* control) const;

private:
    const SearchTarget& m_target;
};

}  // namespace tarvel
