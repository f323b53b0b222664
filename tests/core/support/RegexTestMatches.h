// What the regular-expression tests share: the matches of a compiled expression found by running
// PCRE2 directly at every offset of a small subject, and the ends its prefilter reports.
#pragma once

#include "regex/RegexCompiled.h"
#include "text/TextDecoder.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::test {

inline std::u32string typedText(std::string_view utf8) {
    const std::optional<std::u32string> text = decodeUtf8(utf8);
    EXPECT_TRUE(text.has_value()) << utf8;
    return text.value_or(U"");
}

// UTF-8 text written in `encoding`, as a file in it holds it.
inline std::string inEncoding(TextEncoding encoding, std::string_view utf8) {
    const std::optional<std::string> bytes = TextDecoder(encoding).encode(typedText(utf8));
    EXPECT_TRUE(bytes.has_value()) << utf8;
    return bytes.value_or("");
}

struct RegexMatch {
    std::size_t start;
    std::size_t end;
    bool operator==(const RegexMatch&) const = default;
};

inline void PrintTo(const RegexMatch& match, std::ostream* out) {
    *out << match.start << ".." << match.end;
}

// The non-empty match of `code` that starts at `start`, if any: what the search calls a match
// there. `subjectStart` lets a test hand PCRE2 only the bytes from there on.
inline std::optional<RegexMatch> matchAt(const pcre2_code* code, std::string_view subject,
                                         std::size_t start, std::size_t subjectStart = 0) {
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data() + subjectStart),
                               subject.size() - subjectStart, start - subjectStart,
                               PCRE2_ANCHORED | PCRE2_NOTEMPTY, data, nullptr);
    std::optional<RegexMatch> match;
    if (rc >= 0) {
        const PCRE2_SIZE* range = pcre2_get_ovector_pointer(data);
        match = RegexMatch{range[0] + subjectStart, range[1] + subjectStart};
    }
    pcre2_match_data_free(data);
    return match;
}

// Every match, one per start, in order. PCRE2 may report a match that starts after where it was
// started: after "\K", or in UTF-8 from inside a character or an invalid byte.
inline std::vector<RegexMatch> allMatches(const pcre2_code* code, std::string_view subject) {
    std::vector<RegexMatch> matches;
    for (std::size_t start = 0; start < subject.size(); ++start) {
        const auto match = matchAt(code, subject, start);
        if (match && (matches.empty() || matches.back().start < match->start)) {
            matches.push_back(*match);
        }
    }
    return matches;
}

inline std::vector<std::size_t> startsOf(const std::vector<RegexMatch>& matches) {
    std::vector<std::size_t> starts;
    for (const RegexMatch& match : matches) {
        starts.push_back(match.start);
    }
    return starts;
}

// Every end the prefilter database reports over `subject`, fed to a stream in pieces of `piece`
// bytes.
inline std::set<std::size_t> prefilterEnds(const hs_database_t* database, std::string_view subject,
                                           std::size_t piece = 3) {
    std::set<std::size_t> ends;
    hs_scratch_t* scratch = nullptr;
    if (hs_alloc_scratch(database, &scratch) != HS_SUCCESS) {
        ADD_FAILURE() << "no scratch space";
        return ends;
    }
    auto onMatch = [](unsigned, unsigned long long, unsigned long long to, unsigned,
                      void* context) {
        static_cast<std::set<std::size_t>*>(context)->insert(static_cast<std::size_t>(to));
        return 0;
    };
    hs_stream_t* stream = nullptr;
    hs_open_stream(database, 0, &stream);
    for (std::size_t at = 0; at < subject.size(); at += piece) {
        const std::size_t length = std::min(piece, subject.size() - at);
        hs_scan_stream(stream, subject.data() + at, static_cast<unsigned>(length), 0, scratch,
                       onMatch, &ends);
    }
    hs_close_stream(stream, scratch, onMatch, &ends);
    hs_free_scratch(scratch);
    return ends;
}

// What the streaming search relies on, for one subject: for every match the prefilter reports an
// end after its start (at its start for an empty one) and at most maxWidth past it, so that the
// window that end opens holds the start; without a prefilter no match is longer than maxWidth;
// the context bytes before an offset decide as much as the whole subject does about a match
// starting there.
inline void expectSearchFigures(const RegexPattern::Compiled& compiled, std::string_view subject) {
    const std::vector<RegexMatch> matches = allMatches(compiled.code, subject);
    if (compiled.database != nullptr) {
        for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, subject.size() + 1}) {
            const std::set<std::size_t> ends = prefilterEnds(compiled.database, subject, piece);
            for (const RegexMatch& match : matches) {
                const auto reported = ends.lower_bound(std::min(match.end, match.start + 1));
                EXPECT_TRUE(reported != ends.end() &&
                            static_cast<std::int64_t>(*reported - match.start) <= compiled.maxWidth)
                    << "the prefilter reports no end within reach of the match " << match.start
                    << ".." << match.end << " (pieces of " << piece << ")";
            }
        }
    } else {
        for (const RegexMatch& match : matches) {
            EXPECT_LE(static_cast<std::int64_t>(match.end - match.start), compiled.maxWidth)
                << "match at " << match.start;
        }
    }
    for (std::size_t start = 0; start < subject.size(); ++start) {
        const std::size_t from = start > static_cast<std::size_t>(compiled.context)
                                     ? start - static_cast<std::size_t>(compiled.context)
                                     : 0;
        EXPECT_EQ(matchAt(compiled.code, subject, start, from),
                  matchAt(compiled.code, subject, start))
            << "the context does not decide the match at " << start;
    }
}

}  // namespace tarvel::test
