// The regular-expression searches, first, last and count, against a second engine: std::regex,
// run at every offset of the whole file in memory. Expressions of a small grammar over files with
// holes, short reads and unknown sizes, in passes from one byte long; and each hit as long as the
// match PCRE2 finds at its start.
#include "RegexDifferential.h"
#include "RegexReference.h"
#include "SearchResults.h"
#include "SearchTestPatterns.h"
#include "regex/RegexCompiled.h"
#include "regex/RegexSearch.h"
#include "search/PatternSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::compiledUtf8;
using test::Differential;
using test::Holes;
using test::LaidOutSource;

// Zero bytes over [start, end) of `bytes`, as a hole holds them.
void punch(std::string& bytes, Holes& holes, std::int64_t start, std::int64_t end) {
    end = std::min(end, std::ssize(bytes));
    std::fill(bytes.begin() + start, bytes.begin() + end, '\0');
    holes.emplace_back(start, end);
}

// Expressions drawn from the grammar over files drawn from its alphabet, with holes in half of
// them (which may cut a two-byte letter), reads cut short, a source that does not know its size
// and expressions that go without the prefilter; passes from one byte to whole pages, the
// offset at the start, anywhere, at and past the end.
TEST(RegexSearchTest, FindsWhereStdRegexStartsAMatchInEachDirection) {
    std::mt19937 random(20261217);
    const test::Draw draw = [&random](unsigned n) { return static_cast<unsigned>(random() % n); };
    int found = 0;
    int missed = 0;
    for (int round = 0; round < 160; ++round) {
        const bool withoutPrefilter = round % 5 == 4;
        const test::TwoSyntaxes expression = test::drawExpression(draw, withoutPrefilter);
        SCOPED_TRACE(expression.ours + "  vs  " + expression.reference);
        const std::shared_ptr<const RegexPattern> pattern = compiledUtf8(expression.ours);
        if (pattern && withoutPrefilter) {
            EXPECT_EQ(pattern->compiled().database, nullptr);
        }
        std::string bytes = test::drawBytes(draw, 100 + random() % 500);
        const auto n = std::ssize(bytes);
        Holes holes;
        for (int h = 0; round % 2 == 1 && h < 3; ++h) {
            const auto start = static_cast<std::int64_t>(random() % bytes.size());
            punch(bytes, holes, start, start + 1 + random() % 40);
        }
        const std::vector<SearchHit> hits =
            test::referenceHits(bytes, test::referenceRegex(expression.reference));
        LaidOutSource source(bytes, holes);
        source.readLimit = round % 3 == 1 ? 7 : 0;
        source.knowsSize = round % 4 != 3;
        std::uniform_int_distribution<std::int64_t> anywhere(0, n);
        // The last place is the farthest a field or the command line can ask for.
        const std::int64_t places[] = {0,
                                       anywhere(random),
                                       anywhere(random),
                                       n - 1,
                                       n,
                                       n + 3,
                                       std::numeric_limits<std::int64_t>::max()};
        for (const std::int64_t bufferSize : {1, 5, 64, 300 * 1024}) {
            std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
            const Differential check{source, pattern.get(), hits, buffer};
            check.expectEveryHit(", passes of " + std::to_string(bufferSize));
            for (const std::int64_t at : places) {
                check.expectAt(at, ", passes of " + std::to_string(bufferSize));
                ++(test::firstHit(hits, at).wasFound() ? found : missed);
            }
        }
    }
    EXPECT_GT(found, 500);
    EXPECT_GT(missed, 100);
}

// A hit is as long as the match PCRE2 finds at its start: greedy and lazy repeats, alternatives
// taken in order rather than the longest, whole UTF-8 letters, a match after "\K" from where it
// is reported, and one grown over passes of a byte. Where std::regex reads the expression, it
// finds the same match.
TEST(RegexSearchTest, AHitIsAsLongAsTheMatchAtItsStart) {
    const struct {
        const char* ours;
        const char* reference;  // null: std::regex has no such syntax
        std::string bytes;
        SearchHit hit;
    } rows[] = {
        {"a+", "a+", "xaaay", {1, 3}},
        {"a+?", "a+?", "xaaay", {1, 1}},
        {"ab|abc", "ab|abc", "xabc", {1, 2}},
        {"(?:a|ab)c", "(?:a|ab)c", "xabc", {1, 3}},
        {"b[^\\n]*$", "b[^\\n]*$", "ab\nbcd\nb", {1, 1}},
        {"\xD0\xB4+", "(?:\xD0\xB4)+", "x\xD0\xB4\xD0\xB4y", {1, 4}},
        {"a\\Kb+", nullptr, "xabbby", {2, 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ours);
        const std::shared_ptr<const RegexPattern> pattern = compiledUtf8(row.ours);
        ASSERT_TRUE(pattern);
        if (row.reference != nullptr) {
            EXPECT_EQ(test::referenceHits(row.bytes, test::referenceRegex(row.reference)).front(),
                      row.hit);
        }
        for (const std::int64_t bufferSize : {1, 4096}) {
            LaidOutSource source(row.bytes);
            std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
            EXPECT_EQ(findFirstMatch(source, 0, *pattern, buffer.data(), bufferSize),
                      SearchResult::found(row.hit));
            EXPECT_EQ(
                findLastMatch(source, row.hit.offset + 1, *pattern, buffer.data(), bufferSize),
                SearchResult::found(row.hit));
        }
    }
}

}  // namespace
}  // namespace tarvel
