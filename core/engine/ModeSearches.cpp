/*
 * Sends each search to the regular-expression functions when the target holds an expression, and
 * to the pattern functions otherwise. The source, buffer and control go through as the caller gave
 * them, and the result comes back untouched. The target is held by reference and looked at on each
 * call, so nothing is remembered between searches.
 */
#include "engine/ModeSearches.h"

#include "regex/RegexSearch.h"
#include "search/PatternSearch.h"

namespace tarvel {

SearchResult ModeSearches::first(SearchSource& source, std::int64_t from, char* buffer,
                                 std::int64_t bufferSize, SearchControl* control) const {
    if (m_target.regex) {
        return findFirstMatch(source, from, *m_target.regex, buffer, bufferSize, control);
    }
    // The constructor's condition, that the target holds a pattern or an expression, is what
    // allows this dereference without a test.
    return findFirst(source, from, *m_target.pattern, buffer, bufferSize, control);
}

SearchResult ModeSearches::last(SearchSource& source, std::int64_t before, char* buffer,
                                std::int64_t bufferSize, SearchControl* control) const {
    if (m_target.regex) {
        return findLastMatch(source, before, *m_target.regex, buffer, bufferSize, control);
    }
    return findLast(source, before, *m_target.pattern, buffer, bufferSize, control);
}

CountResult ModeSearches::count(SearchSource& source, std::int64_t mark, char* buffer,
                                std::int64_t bufferSize, SearchControl* control) const {
    if (m_target.regex) {
        return countMatches(source, mark, *m_target.regex, buffer, bufferSize, control);
    }
    return countOccurrences(source, mark, *m_target.pattern, buffer, bufferSize, control);
}

}  // namespace tarvel
