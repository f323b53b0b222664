#pragma once

// What the regular-expression search tests share: an expression compiled for UTF-8, and the
// three searches of one source held against a reference's matches.
#include "RegexTestMatches.h"
#include "SearchResults.h"
#include "regex/RegexPattern.h"
#include "regex/RegexSearch.h"
#include "regex/RegexStretch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tarvel::test {

using Holes = std::vector<std::pair<std::int64_t, std::int64_t>>;

inline std::shared_ptr<const RegexPattern> compiledUtf8(const std::string& expression) {
    const RegexCompileOutcome regex =
        compileRegex(test::typedText(expression), TextEncoding::Utf8, true);
    EXPECT_TRUE(regex.error.empty()) << expression << ": " << regex.error;
    return regex.pattern;
}

// The three searches of one source and expression, each against the reference's matches: where
// each starts and how long it is. An expression compiled to none is found nowhere, which the
// reference must agree with.
struct Differential {
    SearchSource& source;
    const RegexPattern* pattern;
    const std::vector<SearchHit>& hits;
    std::vector<char>& buffer;

    void expectAt(std::int64_t at, const std::string& where) const {
        if (pattern == nullptr) {
            EXPECT_TRUE(hits.empty()) << "compiled to nothing, yet found" << where;
            return;
        }
        const auto size = std::ssize(buffer);
        EXPECT_EQ(findFirstMatch(source, at, *pattern, buffer.data(), size),
                  test::firstHit(hits, at))
            << "first from " << at << where;
        EXPECT_EQ(findLastMatch(source, at, *pattern, buffer.data(), size), test::lastHit(hits, at))
            << "last before " << at << where;
        std::vector<std::int64_t> starts;
        for (const SearchHit& hit : hits) {
            starts.push_back(hit.offset);
        }
        EXPECT_EQ(countMatches(source, at, *pattern, buffer.data(), size),
                  test::countAround(starts, at))
            << "count around " << at << where;
    }
    // The stretch under them tells every match, in order, each as long as the reference's, as a
    // list of every hit would take them.
    void expectEveryHit(const std::string& where) const {
        if (pattern == nullptr) {
            return;
        }
        std::vector<SearchHit> told;
        const SearchStatus end =
            searchRegexStretch(source, 0, NoStretchEnd, pattern->compiled(), buffer.data(),
                               std::ssize(buffer), {}, [&told](SearchHit hit) {
                                   told.push_back(hit);
                                   return true;
                               });
        EXPECT_EQ(end, SearchStatus::NotFound) << where;
        EXPECT_EQ(told, hits) << "every hit" << where;
    }
};

}  // namespace tarvel::test
