#include "search/PatternSearch.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace tarvel {

namespace {

// Calls `visit` with every start of an occurrence at or after `from` and before `end`, in order,
// until it returns false. Gives 0, or -1 for a failed read, or SearchCancelled.
std::int64_t visitOccurrences(SearchSource& source, std::int64_t from, std::int64_t end,
                              const SearchPattern& pattern, char* buffer, std::int64_t bufferSize,
                              SearchControl* control,
                              const std::function<bool(std::int64_t)>& visit) {
    const auto size = static_cast<std::int64_t>(pattern.size());
    if (size == 0 || 2 * size > bufferSize) {
        return 0;
    }
    const std::int64_t tail = size - 1;
    std::int64_t at = std::max<std::int64_t>(from, 0);
    std::int64_t filled = 0;
    while (at < end) {
        if (control != nullptr && control->cancelRequested.load(std::memory_order_relaxed)) {
            return SearchCancelled;
        }
        const std::int64_t got = source.read(at + filled, buffer + filled, bufferSize - filled);
        if (got < 0) {
            return -1;
        }
        filled += got;
        const auto* bytes = reinterpret_cast<const unsigned char*>(buffer);
        std::int64_t p = 0;
        for (; p + size <= filled && at + p < end; ++p) {
            if (pattern.matchesAt(bytes + p) && !visit(at + p)) {
                return 0;
            }
        }
        if (got == 0) {
            return 0;
        }
        const std::int64_t keep = std::min(tail, filled - p);
        std::memmove(buffer, buffer + filled - keep, static_cast<std::size_t>(keep));
        at += filled - keep;
        filled = keep;
        if (control != nullptr) {
            control->searched.store(at - from, std::memory_order_relaxed);
        }
    }
    return 0;
}

}  // namespace

std::int64_t findFirst(SearchSource& source, std::int64_t from, const SearchPattern& pattern,
                       char* buffer, std::int64_t bufferSize, SearchControl* control) {
    std::int64_t found = -1;
    const std::int64_t status = visitOccurrences(source, from, INT64_MAX, pattern, buffer,
                                                 bufferSize, control, [&](std::int64_t at) {
                                                     found = at;
                                                     return false;
                                                 });
    return status == 0 ? found : status == SearchCancelled ? SearchCancelled : -1;
}

std::int64_t findLast(SearchSource& source, std::int64_t before, const SearchPattern& pattern,
                      char* buffer, std::int64_t bufferSize, SearchControl* control) {
    std::int64_t found = -1;
    const std::int64_t status = visitOccurrences(source, 0, before, pattern, buffer, bufferSize,
                                                 control, [&](std::int64_t at) {
                                                     found = at;
                                                     return true;
                                                 });
    return status == 0 ? found : status == SearchCancelled ? SearchCancelled : -1;
}

std::int64_t countOccurrences(SearchSource& source, std::int64_t mark, const SearchPattern& pattern,
                              char* buffer, std::int64_t bufferSize, OccurrenceCount& count,
                              SearchControl* control) {
    count = {};
    return visitOccurrences(source, 0, INT64_MAX, pattern, buffer, bufferSize, control,
                            [&](std::int64_t at) {
                                ++count.total;
                                count.before += at < mark ? 1 : 0;
                                count.atMark = count.atMark || at == mark;
                                return true;
                            });
}

}  // namespace tarvel
