/*
 * Both overloads end in findFirstOccurrence: the one for a handle wraps it in a source that lives
 * for the call, the other builds the pattern's scanner.
 */
#include "search/ForwardSearch.h"

#include "search/FirstLastCount.h"
#include "search/PatternScanner.h"

namespace tarvel {

SearchResult findForward(int handle, std::int64_t from, std::string_view pattern, char* buffer,
                         std::int64_t bufferSize, SearchControl* control) {
    FileSearchSource source(handle);
    return findForward(source, from, pattern, buffer, bufferSize, control);
}

SearchResult findForward(SearchSource& source, std::int64_t from, std::string_view pattern,
                         char* buffer, std::int64_t bufferSize, SearchControl* control) {
    // Returns before the progress of `control` is reset.
    if (pattern.empty()) {
        return {};
    }
    // The temporary scanner lasts until the search returns.
    return findFirstOccurrence(source, from, PatternScanner(pattern), buffer, bufferSize, control);
}

}  // namespace tarvel
