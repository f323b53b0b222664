// Where the regular-expression searches stop short: the cut at RegexMatchLimit, progress and
// cancel, reads that fail, and an expression PCRE2 gives up on.
#include "RegexDifferential.h"
#include "SearchResults.h"
#include "SearchTestPatterns.h"
#include "regex/RegexCompiled.h"
#include "regex/RegexSearch.h"
#include "search/PatternSearch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::compiledUtf8;
using test::LaidOutSource;

// A match is at most RegexMatchLimit bytes long: on a line longer than that, "$" is not met from
// where the line's end lies past the limit, though it is from the offsets nearer to it.
TEST(RegexSearchTest, AMatchLongerThanTheLimitIsNotFound) {
    const std::int64_t n = RegexMatchLimit + 5000;
    std::string bytes(static_cast<std::size_t>(n), 'x');
    bytes[0] = 'a';
    bytes[2000] = 'a';
    bytes[static_cast<std::size_t>(n - 100)] = 'a';
    const std::shared_ptr<const RegexPattern> pattern = compiledUtf8("a[^\\n]*$");
    ASSERT_TRUE(pattern);
    LaidOutSource source(bytes);
    std::vector<char> buffer(1 << 20);
    const auto size = std::ssize(buffer);
    EXPECT_EQ(findFirstMatch(source, 0, *pattern, buffer.data(), size), test::hitAt(n - 100, 100));
    EXPECT_EQ(findLastMatch(source, n, *pattern, buffer.data(), size), test::hitAt(n - 100, 100));
    EXPECT_EQ(findLastMatch(source, n - 100, *pattern, buffer.data(), size), test::NothingFound);
    EXPECT_EQ(countMatches(source, 0, *pattern, buffer.data(), size),
              CountResult::of({1, 0, false}));
    // Without "$" a match is cut at the limit, and starts at each "a"; the first is as long as
    // the cut lets it be.
    const std::shared_ptr<const RegexPattern> uncut = compiledUtf8("a[^\\n]*x");
    EXPECT_EQ(countMatches(source, 0, *uncut, buffer.data(), size), CountResult::of({3, 0, true}));
    EXPECT_EQ(findFirstMatch(source, 0, *uncut, buffer.data(), size),
              test::hitAt(0, RegexMatchLimit));
}

// Progress and cancel in one stretch; reads that fail: a search that needs bytes it cannot read
// says so, one that found what it looks for before them finds that; and an expression whose
// backtracking explodes is given up, while one that merely matches much is not.
TEST(RegexSearchTest, StopsWhenAskedSaysWhenAReadFailedAndGivesUpOnExplodingExpressions) {
    std::string bytes(300'000, 'x');
    bytes.replace(1000, 4, "abbc");
    bytes.replace(290'000, 3, "abc");
    const std::shared_ptr<const RegexPattern> pattern = compiledUtf8("ab+c");
    std::vector<char> buffer(4096);
    LaidOutSource source(bytes);
    SearchControl control;
    EXPECT_EQ(findFirstMatch(source, 290'001, *pattern, buffer.data(), 4096, &control),
              test::NothingFound);
    EXPECT_EQ(control.searched.load(), 300'000 - 290'001);
    EXPECT_EQ(findLastMatch(source, 1000, *pattern, buffer.data(), 4096, &control),
              test::NothingFound);
    EXPECT_EQ(control.searched.load(), 1000);
    EXPECT_EQ(countMatches(source, 290'000, *pattern, buffer.data(), 4096, &control),
              CountResult::of({2, 1, true}));
    EXPECT_EQ(control.searched.load(), 300'000);

    control.cancelRequested = true;
    const SearchResult cancelled = test::endedWith(SearchStatus::Cancelled);
    EXPECT_EQ(findFirstMatch(source, 0, *pattern, buffer.data(), 4096, &control), cancelled);
    EXPECT_EQ(findLastMatch(source, 300'000, *pattern, buffer.data(), 4096, &control), cancelled);
    EXPECT_EQ(countMatches(source, 0, *pattern, buffer.data(), 4096, &control).status,
              SearchStatus::Cancelled);

    source.failFrom = 10'000;
    source.failTo = 10'001;
    const SearchResult readFailed = test::endedWith(SearchStatus::ReadFailed);
    EXPECT_EQ(findFirstMatch(source, 0, *pattern, buffer.data(), 4096), test::hitAt(1000, 4));
    EXPECT_EQ(findFirstMatch(source, 2000, *pattern, buffer.data(), 4096), readFailed);
    EXPECT_EQ(findLastMatch(source, 300'000, *pattern, buffer.data(), 4096),
              test::hitAt(290'000, 3));
    EXPECT_EQ(findLastMatch(source, 200'000, *pattern, buffer.data(), 4096), readFailed);
    EXPECT_EQ(countMatches(source, 0, *pattern, buffer.data(), 4096),
              (CountResult{SearchStatus::ReadFailed, {}}));

    // Nested repeats over a long run of "a" that fails at its end, on the line of the match that
    // PCRE2 must decide.
    const std::string run = std::string(5000, 'a') + "b" + std::string(3, 'a') + "\n";
    LaidOutSource runs(run);
    const std::shared_ptr<const RegexPattern> exploding = compiledUtf8("(a+)+$");
    const SearchResult gaveUp = test::endedWith(SearchStatus::GaveUp);
    EXPECT_EQ(findFirstMatch(runs, 0, *exploding, buffer.data(), 4096), gaveUp);
    EXPECT_EQ(findLastMatch(runs, std::ssize(run), *exploding, buffer.data(), 4096), gaveUp);
    EXPECT_EQ(countMatches(runs, 0, *exploding, buffer.data(), 4096).status, SearchStatus::GaveUp);
    const std::shared_ptr<const RegexPattern> plain = compiledUtf8("a+$");
    EXPECT_EQ(findFirstMatch(runs, 0, *plain, buffer.data(), 4096), test::hitAt(5001, 3));
    EXPECT_EQ(countMatches(runs, 0, *plain, buffer.data(), 4096), CountResult::of({3, 0, false}));
}

}  // namespace
}  // namespace tarvel
