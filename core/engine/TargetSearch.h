#pragma once

#include "engine/SearchTarget.h"
#include "search/PatternSearch.h"
#include "search/SearchControl.h"
#include "search/SearchSource.h"

#include <cstdint>

namespace tarvel {

// The three searches of whatever a search target looks for: a text's or bytes' pattern
// (PatternSearch.h) or a regular expression (RegexSearch.h). Both kinds give the same results
// and signals, so each step of the engine is written once for every mode.
class TargetSearch {
public:
    // `target` occurs somewhere (a pattern or an expression) and outlives this.
    explicit TargetSearch(const SearchTarget& target) : m_target(target) {}

    // The first place at or after `from` where the target starts.
    std::int64_t first(SearchSource& source, std::int64_t from, char* buffer,
                       std::int64_t bufferSize, SearchControl* control) const;
    // The last place before `before` where the target starts.
    std::int64_t last(SearchSource& source, std::int64_t before, char* buffer,
                      std::int64_t bufferSize, SearchControl* control) const;
    // Every place where the target starts, and how they lie around `mark`.
    std::int64_t count(SearchSource& source, std::int64_t mark, char* buffer,
                       std::int64_t bufferSize, OccurrenceCount& occurrences,
                       SearchControl* control) const;

private:
    const SearchTarget& m_target;
};

}  // namespace tarvel
