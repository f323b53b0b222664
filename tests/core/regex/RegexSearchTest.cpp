// The regular-expression searches, first, last and count, against a second engine: std::regex,
// run at every offset of the whole file in memory. Expressions of a small grammar over files with
// holes, short reads and unknown sizes, in passes from one byte long; matches across passes, hole
// edges, lines, the two stretches of a long search and the chunks of the backward one; the cut at
// RegexMatchLimit; progress, cancel, failed reads and an expression PCRE2 gives up on.
#include "RegexReference.h"
#include "RegexTestMatches.h"
#include "SearchResults.h"
#include "SearchSplitEdges.h"
#include "SearchTestPatterns.h"
#include "regex/RegexCompiled.h"
#include "regex/RegexSearch.h"
#include "regex/RegexStretch.h"
#include "search/ForwardSearch.h"
#include "search/PatternSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tarvel {
namespace {

using test::LaidOutSource;
using Holes = std::vector<std::pair<std::int64_t, std::int64_t>>;

std::shared_ptr<const RegexPattern> compiledUtf8(const std::string& expression) {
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

// A file of filler lines with `text` at each place, in memory.
std::string linesWith(std::int64_t size,
                      const std::vector<std::pair<std::int64_t, std::string>>& texts) {
    std::string bytes(static_cast<std::size_t>(size), 'x');
    for (std::int64_t at = 60; at < size; at += 61) {
        bytes[static_cast<std::size_t>(at)] = '\n';
    }
    for (const auto& [at, text] : texts) {
        bytes.replace(static_cast<std::size_t>(at), text.size(), text);
    }
    return bytes;
}

// Matches that lie across the passes' boundaries, across lines, at the edges of holes (skipped
// when no match may hold a zero byte, read as zeros otherwise, where matches lie inside them
// too): each search in passes of several lengths against the reference at every offset.
TEST(RegexSearchTest, MatchesAcrossPassesLinesAndHoleEdgesAreFoundAsInOnePiece) {
    constexpr std::int64_t KiB = 1024;
    const std::string timeout = "ERROR[^\\n]*\\n[^\\n]*timeout";
    const std::string log = linesWith(20 * KiB, {{4090, "ERROR disk"},
                                                 {4150, "a timeout"},
                                                 {9000, "ERROR\n"},
                                                 {9006, "timeout"},
                                                 {15000, "timeout ERROR x"},
                                                 {15061, "timeout"}});
    // Data at [0, 8 KiB) and [200 KiB, 208 KiB), holes elsewhere up to 300 KiB; and a short file
    // for matches that run over a hole (std::regex recurses once for each byte of a repeat).
    const std::int64_t size = 300 * KiB;
    std::string sparse(static_cast<std::size_t>(size), '\0');
    sparse.replace(0, 8 * KiB, std::string(8 * KiB, 'c'));
    sparse.replace(200 * KiB, 8 * KiB, std::string(8 * KiB, 'c'));
    sparse.replace(8 * KiB - 3, 3, "xab");
    sparse.replace(200 * KiB, 3, "cdb");
    sparse.replace(208 * KiB - 2, 2, "a ");
    const Holes holes = {{8 * KiB, 200 * KiB}, {208 * KiB, size}};
    std::string shortSparse(3100, '\0');
    shortSparse.replace(0, 100, std::string(100, 'c'));
    shortSparse.replace(3000, 100, std::string(100, 'c'));
    shortSparse.replace(96, 4, "abxa");
    shortSparse.replace(3000, 3, "cdb");
    shortSparse.replace(3098, 2, "a ");
    const Holes shortHoles = {{100, 3000}};
    // After a match at a two-byte letter the next look starts inside it.
    const std::string letters =
        "aab\n \xD0\xB4\xD0\xB4\xD0\xB4"
        "abc\nab\n\xD0\xB4 cb";
    const struct {
        const char* what;
        const std::string& bytes;
        const Holes& holes;
        std::string ours;
        std::string reference;
        bool skipsHoles;
    } rows[] = {
        {"two lines", log, {}, timeout, timeout, false},
        {"a line's end and start", log, {}, "R\\n^t", "R\\n^t", true},
        {"two lines by a class that takes line feeds",
         log,
         {},
         "R[^!]{1,120}timeout",
         "R[^!]{1,120}timeout",
         false},
        {"two lines by a dot that takes line feeds",
         log,
         {},
         "(?s)ERROR.{1,120}timeout",
         "ERROR[\\s\\S]{1,120}timeout",
         false},
        {"line ends", log, {}, "x$", "x$", true},
        {"at hole edges", sparse, holes, "ab|cd|c$|^c", "ab|cd|c$|^c", true},
        {"zero bytes", sparse, holes, "\\x00{3}", "\\x00{3}", false},
        {"into a hole", shortSparse, shortHoles, "a +", "a[ \\x00]+", false},
        {"over a hole", shortSparse, shortHoles, "ab[^\\n]*cd", "ab[^\\n]*cd", false},
        {"at the edges of a short hole", shortSparse, shortHoles, "ab|cd|c$|^c", "ab|cd|c$|^c",
         true},
        {"led by .*", letters, {}, ".*", "(?:[^\n\xD0\xB4]|\xD0\xB4)*", false},
        {"led by .*, without the prefilter",
         letters,
         {},
         ".*(*ACCEPT)",
         "(?:[^\n\xD0\xB4]|\xD0\xB4)*",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::shared_ptr<const RegexPattern> pattern = compiledUtf8(row.ours);
        ASSERT_TRUE(pattern);
        EXPECT_EQ(pattern->compiled().mayMatchZeroByte, !row.skipsHoles);
        const std::vector<SearchHit> hits =
            test::referenceHits(row.bytes, test::referenceRegex(row.reference));
        EXPECT_FALSE(hits.empty());
        const auto n = std::ssize(row.bytes);
        for (const std::int64_t bufferSize : {1, 3, 100, 4096, 64 * 1024}) {
            if (bufferSize < 100 && n > 100 * KiB) {
                continue;  // passes of a few bytes over every zero of the holes: too slow
            }
            LaidOutSource source(row.bytes, row.holes);
            std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
            const Differential check{source, pattern.get(), hits, buffer};
            for (const std::int64_t at :
                 {std::int64_t{0}, std::int64_t{98}, std::int64_t{3001}, std::int64_t{4093},
                  std::int64_t{9005}, 8 * KiB - 2, 200 * KiB + 1, n}) {
                check.expectAt(at, ", passes of " + std::to_string(bufferSize));
            }
            if (row.skipsHoles && n > 100 * KiB) {
                // The data once for each of the 24 searches, and what PCRE2 reads again.
                EXPECT_LE(source.bytesRead.load(), 24 * 3 * 16 * KiB);
            }
            check.expectEveryHit(", passes of " + std::to_string(bufferSize));
        }
    }
}

// A source long enough for each search to go in two stretches at once. Matches across each
// split and each chunk's edge are found as in one look at the whole file, a match of the
// earlier stretch wins the forward search and one of the later the backward search, the halves
// of a count add up, and the progress counts each byte once.
TEST(RegexSearchTest, SearchesInTwoStretchesAndBackwardChunksFindWhatOneLookFinds) {
    std::string bytes(static_cast<std::size_t>(2 * SearchSplitSize + 5 * SearchPageSize + 123),
                      'x');
    const auto n = std::ssize(bytes);
    const std::vector<std::int64_t> edges = test::splitAndChunkEdges(n);
    ASSERT_EQ(edges.size(), 5u) << "the source is too short for a split chunk";
    std::vector<char> buffer(static_cast<std::size_t>(10'000'000));
    const struct {
        std::string ours;
        std::string reference;
        std::string text;
    } rows[] = {
        {"ab+c", "ab+c", "abbbc"},
        {"ERROR[^\\n]*\\n[^\\n]*timeout", "ERROR[^\\n]*\\n[^\\n]*timeout", "ERROR a\nb timeout"},
        {"(?:\\n|^)b{2,}$", "(?:\\n|^)b{2,}$", "\nbbbb\n"},
        {"(?:ab+c)(*ACCEPT)", "ab+c", "abbc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ours);
        const std::shared_ptr<const RegexPattern> pattern = compiledUtf8(row.ours);
        ASSERT_TRUE(pattern);
        const std::regex reference = test::referenceRegex(row.reference);
        const auto m = std::ssize(row.text);
        // The reference's matches near the texts, where the only bytes other than filler lie.
        // std::regex is given the bytes near each, and the byte before them for "^".
        const auto hitsNear = [&](std::vector<std::int64_t> places) {
            std::vector<SearchHit> hits;
            for (const std::int64_t at : places) {
                const std::int64_t lo = std::max<std::int64_t>(0, at - 64);
                const std::int64_t hi = std::min(n, at + m + 64);
                const std::int64_t before = lo > 0 ? 1 : 0;
                const std::string_view near =
                    std::string_view(bytes).substr(static_cast<std::size_t>(lo - before),
                                                   static_cast<std::size_t>(hi - lo + before));
                for (const SearchHit& hit : test::referenceHits(near, reference, before)) {
                    hits.push_back({lo - before + hit.offset, hit.length});
                }
            }
            const auto byStart = [](const SearchHit& a, const SearchHit& b) {
                return a.offset < b.offset;
            };
            std::sort(hits.begin(), hits.end(), byStart);
            hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
            return hits;
        };
        for (const std::int64_t edge : edges) {
            for (const std::int64_t at : {edge - m + 1, edge - m / 2, edge}) {
                bytes.replace(static_cast<std::size_t>(at), row.text.size(), row.text);
                const std::vector<SearchHit> hits = hitsNear({at});
                EXPECT_FALSE(hits.empty()) << "at " << at;
                LaidOutSource source(bytes);
                const Differential check{source, pattern.get(), hits, buffer};
                check.expectAt(at, ", at " + std::to_string(at));
                check.expectAt(0, ", at " + std::to_string(at));
                bytes.replace(static_cast<std::size_t>(at), row.text.size(), row.text.size(), 'x');
            }
        }
        // One match on each side of a split: the earlier comes first, the later last.
        for (const auto& [earlier, later] : {std::pair{edges[0] - 3000, edges[0] + 10},
                                             std::pair{edges[4] - 3000, edges[4] + 10}}) {
            bytes.replace(static_cast<std::size_t>(earlier), row.text.size(), row.text);
            bytes.replace(static_cast<std::size_t>(later), row.text.size(), row.text);
            const std::vector<SearchHit> hits = hitsNear({earlier, later});
            LaidOutSource source(bytes);
            const Differential check{source, pattern.get(), hits, buffer};
            check.expectAt(0, ", two matches");
            check.expectAt(n, ", two matches");
            check.expectAt(later, ", two matches");
            bytes.replace(static_cast<std::size_t>(earlier), row.text.size(), row.text.size(), 'x');
            bytes.replace(static_cast<std::size_t>(later), row.text.size(), row.text.size(), 'x');
        }
    }

    const std::shared_ptr<const RegexPattern> pattern = compiledUtf8("ne+dle");
    LaidOutSource source(bytes);
    const auto size = std::ssize(buffer);
    SearchControl control;
    EXPECT_EQ(findFirstMatch(source, 777, *pattern, buffer.data(), size, &control),
              test::NothingFound);
    EXPECT_EQ(control.searched.load(), n - 777) << "forward, each byte once";
    EXPECT_EQ(findLastMatch(source, n - 99, *pattern, buffer.data(), size, &control),
              test::NothingFound);
    EXPECT_EQ(control.searched.load(), n - 99) << "backward, each byte once";
    EXPECT_EQ(countMatches(source, 0, *pattern, buffer.data(), size, &control), CountResult{});
    EXPECT_EQ(control.searched.load(), n) << "count, each byte once";
    control.cancelRequested = true;
    const SearchResult cancelled = test::endedWith(SearchStatus::Cancelled);
    EXPECT_EQ(findFirstMatch(source, 0, *pattern, buffer.data(), size, &control), cancelled);
    EXPECT_EQ(findLastMatch(source, n, *pattern, buffer.data(), size, &control), cancelled);
    EXPECT_EQ(countMatches(source, 0, *pattern, buffer.data(), size, &control).status,
              SearchStatus::Cancelled);
}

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
