// A first, plain version: the whole source read into memory and searched by PCRE2. The streaming
// search replaces it.
#include "search/RegexSearch.h"

#include "search/RegexCompiled.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tarvel {

namespace {

bool readAll(SearchSource& source, std::string& bytes) {
    char block[65536];
    for (std::int64_t at = 0;;) {
        const std::int64_t got = source.read(at, block, sizeof block);
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.append(block, static_cast<std::size_t>(got));
        at += got;
    }
}

// Every start of a non-empty match, in order.
std::vector<std::int64_t> allStarts(const std::string& bytes, const RegexPattern& pattern) {
    std::vector<std::int64_t> starts;
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(bytes.data());
    for (std::size_t at = 0; at < bytes.size();) {
        const int rc = pcre2_match(pattern.compiled().code, subject, bytes.size(), at,
                                   PCRE2_NOTEMPTY_ATSTART, data, nullptr);
        if (rc < 0) {
            break;
        }
        const PCRE2_SIZE* range = pcre2_get_ovector_pointer(data);
        if (range[1] - range[0] <= static_cast<std::size_t>(RegexMatchLimit)) {
            starts.push_back(static_cast<std::int64_t>(range[0]));
        }
        at = range[0] + 1;
    }
    pcre2_match_data_free(data);
    return starts;
}

}  // namespace

std::int64_t findFirstMatch(SearchSource& source, std::int64_t from, const RegexPattern& pattern,
                            char*, std::int64_t, SearchControl*) {
    std::string bytes;
    if (!readAll(source, bytes)) {
        return -1;
    }
    for (const std::int64_t start : allStarts(bytes, pattern)) {
        if (start >= from) {
            return start;
        }
    }
    return -1;
}

std::int64_t findLastMatch(SearchSource& source, std::int64_t before, const RegexPattern& pattern,
                           char*, std::int64_t, SearchControl*) {
    std::string bytes;
    if (!readAll(source, bytes)) {
        return -1;
    }
    std::int64_t last = -1;
    for (const std::int64_t start : allStarts(bytes, pattern)) {
        if (start < before) {
            last = start;
        }
    }
    return last;
}

std::int64_t countMatches(SearchSource& source, std::int64_t mark, const RegexPattern& pattern,
                          char*, std::int64_t, OccurrenceCount& count, SearchControl*) {
    count = {};
    std::string bytes;
    if (!readAll(source, bytes)) {
        return -1;
    }
    for (const std::int64_t start : allStarts(bytes, pattern)) {
        ++count.total;
        count.before += start < mark ? 1 : 0;
        count.atMark = count.atMark || start == mark;
    }
    return 0;
}

}  // namespace tarvel
