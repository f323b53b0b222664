#pragma once

#include "regex/RegexPattern.h"
#include "search/PatternSearch.h"
#include "search/SearchControl.h"
#include "search/SearchResult.h"
#include "search/SearchSource.h"

#include <cstdint>

namespace tarvel {

// The searches of the regular-expression mode, with the results and signals of the other modes'
// (PatternSearch.h). A match starts at an offset when the expression matches there, one to
// RegexMatchLimit bytes long, in the file read as one stream: across passes, holes and the split
// of a search in two, as if the file were searched in one piece. Empty matches do not count.
// A hit is as long as the match PCRE2 finds at its start. Besides the other modes' statuses, each
// may end GaveUp, when PCRE2 gave up on the expression. Memory use does not grow with the file:
// apart from the buffer, a match's bytes (up to RegexMatchLimit) and the prefilter's stream state.

// The first offset at or after `from` where a match starts.
SearchResult findFirstMatch(SearchSource& source, std::int64_t from, const RegexPattern& pattern,
                            char* buffer, std::int64_t bufferSize,
                            SearchControl* control = nullptr);

// The last offset before `before` where a match starts (it may reach past it).
SearchResult findLastMatch(SearchSource& source, std::int64_t before, const RegexPattern& pattern,
                           char* buffer, std::int64_t bufferSize, SearchControl* control = nullptr);

// Every offset where a match starts, and how they lie around `mark`.
CountResult countMatches(SearchSource& source, std::int64_t mark, const RegexPattern& pattern,
                         char* buffer, std::int64_t bufferSize, SearchControl* control = nullptr);

}  // namespace tarvel
