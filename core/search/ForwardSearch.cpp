#include "search/ForwardSearch.h"

#include "search/PatternScanner.h"
#include "search/StretchSearches.h"

namespace tarvel {

std::int64_t findForward(int handle, std::int64_t from, std::string_view pattern, char* buffer,
                         std::int64_t bufferSize, SearchControl* control) {
    FileSearchSource source(handle);
    return findForward(source, from, pattern, buffer, bufferSize, control);
}

std::int64_t findForward(SearchSource& source, std::int64_t from, std::string_view pattern,
                         char* buffer, std::int64_t bufferSize, SearchControl* control) {
    if (pattern.empty()) {
        return -1;
    }
    return findFirstOccurrence(source, from, PatternScanner(pattern), buffer, bufferSize, control);
}

}  // namespace tarvel
