/*
 * Sorts the one number a search or count returns into the kinds of SearchAnswer.
 */
#include "engine/SearchAnswer.h"

#include "regex/RegexSearch.h"
#include "search/SearchControl.h"

namespace tarvel {

SearchAnswer readSearchResult(std::int64_t result) {
    // Zero is an answer too: a hit at the file's first byte, or a count of none.
    if (result >= 0) {
        return {SearchAnswer::Kind::Found, {result, 0}};
    }
    if (result == SearchCancelled) {
        return {SearchAnswer::Kind::Cancelled, {}};
    }
    if (result == RegexGaveUp) {
        return {SearchAnswer::Kind::GaveUp, {}};
    }
    // Any other negative value ends here, a failed read included.
    return {SearchAnswer::Kind::Nothing, {}};
}

}  // namespace tarvel
