#pragma once

#include <utility>
#include <vector>

namespace tarvel {

// The caseless partners that PCRE2 gives characters and Vectorscan does not: Vectorscan's case
// tables are of an older Unicode, so that in UTF-8 its caseless "в" misses "ᲀ" (U+1C80), which
// PCRE2 matches. The prefilter adds these partners to a character or range by hand, so that it
// stays a superset of PCRE2. Returns runs of partners (first, last) of the characters
// first..last; tests/core/regex/RegexPrefilterTest holds the table against both libraries.
std::vector<std::pair<char32_t, char32_t>> prefilterCaseGaps(char32_t first, char32_t last);

}  // namespace tarvel
