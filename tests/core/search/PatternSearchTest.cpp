// The searches of the search modes, first, last and count, against the naive definition: every
// position checked with the pattern's own rule. Patterns of every mode in passes of every length,
// occurrences at the edges of passes, holes, the two stretches of a long search and the chunks of
// the backward one; progress, cancel and failed reads.
#include "SearchResults.h"
#include "SearchSplitEdges.h"
#include "SearchTestPatterns.h"
#include "search/ForwardSearch.h"
#include "search/PatternSearch.h"
#include "search/StretchPasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tarvel {
namespace {

using test::LaidOutSource;
using test::naiveFirst;
using test::naiveLast;
using test::naiveStarts;
using test::PatternRow;
using test::patternsOfEveryMode;

// The three searches of one source and pattern, each checked against the naive definition.
struct Differential {
    SearchSource& source;
    const SearchPattern& pattern;
    const std::vector<std::int64_t>& starts;
    std::vector<char>& buffer;

    void expectFirst(std::int64_t from, const std::string& where) const {
        EXPECT_EQ(findFirst(source, from, pattern, buffer.data(), std::ssize(buffer)),
                  test::patternHitAt(naiveFirst(starts, from), pattern.size()))
            << "first from " << from << where;
    }
    void expectLast(std::int64_t before, const std::string& where) const {
        EXPECT_EQ(findLast(source, before, pattern, buffer.data(), std::ssize(buffer)),
                  test::patternHitAt(naiveLast(starts, before), pattern.size()))
            << "last before " << before << where;
    }
    void expectCount(std::int64_t mark, const std::string& where) const {
        EXPECT_EQ(countOccurrences(source, mark, pattern, buffer.data(), std::ssize(buffer)),
                  test::countAround(starts, mark))
            << "count, mark " << mark << where;
    }
    void expectAt(std::int64_t at, const std::string& where) const {
        expectFirst(at, where);
        expectLast(at, where);
        expectCount(at, where);
    }
    // The stretch under them tells every hit, in order, each as long as the pattern, as a list
    // of every hit would take them.
    void expectEveryHit(const std::string& where) const {
        const PatternScanner scanner(pattern);
        std::vector<SearchHit> told;
        const SearchStatus end = searchStretch(source, 0, scanner, buffer.data(),
                                               std::ssize(buffer), {}, [&told](SearchHit hit) {
                                                   told.push_back(hit);
                                                   return true;
                                               });
        EXPECT_EQ(end, SearchStatus::NotFound) << where;
        EXPECT_EQ(told, test::hitsOf(starts, static_cast<std::int64_t>(pattern.size()))) << where;
    }
};

// Bytes full of whole, cut and overlapping occurrences of each pattern, with and without holes,
// reads cut short, a source that does not know its size, in passes from one byte longer than
// the pattern to whole pages: from, before and mark at the start, anywhere, at and past the end.
TEST(PatternSearchTest, EveryModeFindsWhatTheNaiveDefinitionFindsInEachDirection) {
    std::mt19937 random(20261218);
    int found = 0;
    int missed = 0;
    for (const PatternRow& row : patternsOfEveryMode()) {
        SCOPED_TRACE(row.what);
        const SearchPattern& pattern = row.pattern;
        const auto m = static_cast<std::int64_t>(pattern.size());
        for (int trial = 0; trial < 4; ++trial) {
            std::string bytes = test::bytesAround(pattern, 800 + random() % 1500, random);
            const auto n = std::ssize(bytes);
            // Holes in half the trials, from one byte long to longer than two of a pattern.
            std::vector<std::pair<std::int64_t, std::int64_t>> holes;
            for (int h = 0; trial % 2 == 1 && h < 4; ++h) {
                const auto start = static_cast<std::int64_t>(random() % bytes.size());
                const std::int64_t end = std::min<std::int64_t>(n, start + 1 + random() % 200);
                std::fill(bytes.begin() + start, bytes.begin() + end, '\0');
                holes.emplace_back(start, end);
            }
            const std::vector<std::int64_t> starts = naiveStarts(bytes, pattern);
            LaidOutSource source(bytes, holes);
            source.readLimit = trial == 2 ? 5 : 0;
            source.knowsSize = trial != 3;
            std::uniform_int_distribution<std::int64_t> anywhere(0, n);
            // The last place is the farthest a field or the command line can ask for.
            const std::int64_t places[] = {-3,
                                           0,
                                           1,
                                           anywhere(random),
                                           anywhere(random),
                                           n - 1,
                                           n,
                                           n + 5,
                                           std::numeric_limits<std::int64_t>::max()};
            for (const std::int64_t bufferSize :
                 {m, m + 1, m + 6, std::int64_t{64}, std::int64_t{300 * 1024}}) {
                std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
                const Differential check{source, pattern, starts, buffer};
                check.expectEveryHit(", passes of " + std::to_string(bufferSize));
                for (const std::int64_t at : places) {
                    check.expectAt(at, ", passes of " + std::to_string(bufferSize) + ", trial " +
                                           std::to_string(trial));
                    ++(naiveFirst(starts, at) < 0 ? missed : found);
                }
            }
        }
    }
    // Nothing at all, in a source that cannot tell that it is empty: the backward look from the
    // farthest place starts with one chunk that covers everything.
    for (const PatternRow& row : patternsOfEveryMode()) {
        LaidOutSource empty("");
        empty.knowsSize = false;
        std::vector<char> buffer(64 * 1024);
        const std::vector<std::int64_t> none;
        const Differential check{empty, row.pattern, none, buffer};
        check.expectAt(std::numeric_limits<std::int64_t>::max(), ", empty, " + row.what);
    }
    EXPECT_GT(found, 500);
    EXPECT_GT(missed, 200);
}

// Each start is counted once however the occurrences overlap, so the count is the number of
// steps that the next and the previous search take through the whole file.
TEST(PatternSearchTest, CountsOverlappingOccurrencesAsTheStepsThroughThem) {
    using namespace std::string_literals;
    const struct {
        std::string bytes;
        SearchPattern pattern;
        std::int64_t total;
    } rows[] = {
        {"aaaaa", SearchPattern::exactText("aaa"), 3},
        {"xabababax", SearchPattern::exactText("aba"), 3},
        {"a \0 \0a"s, SearchPattern::exactText("  "), 3},
        {"\0\0\0\0 "s, *SearchPattern::fromHex("00 00"), 3},
        {"AaAa", SearchPattern::eitherCase("aa", TextEncoding::Latin1), 3},
        {"abc", *SearchPattern::fromHex("?? ?? ?? ??"), 0},
        {"abcd", *SearchPattern::fromHex("?? ?? ?? ??"), 1},
        {"abcde", *SearchPattern::fromHex("????"), 4},
    };
    std::vector<char> buffer(8);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        LaidOutSource source(row.bytes);
        const CountResult counted = countOccurrences(source, 0, row.pattern, buffer.data(), 8);
        ASSERT_TRUE(counted.counted());
        EXPECT_EQ(counted.count.total, row.total);
        std::int64_t forward = 0;
        for (SearchResult hit = findFirst(source, 0, row.pattern, buffer.data(), 8); hit.wasFound();
             hit = findFirst(source, hit.hit.offset + 1, row.pattern, buffer.data(), 8)) {
            ++forward;
        }
        EXPECT_EQ(forward, row.total);
        std::int64_t backward = 0;
        for (SearchResult hit = findLast(source, 100, row.pattern, buffer.data(), 8);
             hit.wasFound();
             hit = findLast(source, hit.hit.offset, row.pattern, buffer.data(), 8)) {
            ++backward;
        }
        EXPECT_EQ(backward, row.total);
    }
}

// naiveStarts, with each place that holds zero bytes alone answered as the first such place is.
std::vector<std::int64_t> naiveStartsAmidZeros(std::string_view bytes,
                                               const SearchPattern& pattern) {
    const std::string zeros(pattern.size(), '\0');
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool inZeros = pattern.matchesAt(reinterpret_cast<const unsigned char*>(zeros.data()));
    std::vector<std::int64_t> starts;
    std::size_t zeroRun = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        zeroRun = bytes[at] == '\0' ? zeroRun + 1 : 0;
        if (at + 1 < pattern.size()) {
            continue;
        }
        const std::size_t start = at + 1 - pattern.size();
        if (zeroRun >= pattern.size() ? inZeros : pattern.matchesAt(p + start)) {
            starts.push_back(static_cast<std::int64_t>(start));
        }
    }
    return starts;
}

// Data at [0, 4 KiB) and [512 KiB, 516 KiB), holes elsewhere up to 768 KiB. An occurrence that
// reaches into a hole as far as the pattern lets zero bytes stand is met in each direction, as in
// a search that reads every zero byte; the holes themselves are read only for a pattern that zero
// bytes alone can make (text of blanks, hex 00, ??), which is then also met inside them.
TEST(PatternSearchTest, HolesAreSkippedUnlessThePatternMayLieInZeros) {
    constexpr std::int64_t KiB = 1024;
    constexpr std::int64_t Size = 768 * KiB;
    const std::vector<std::pair<std::int64_t, std::int64_t>> holes = {{4 * KiB, 512 * KiB},
                                                                      {516 * KiB, Size}};
    std::mt19937 random(20261219);
    std::vector<char> buffer(static_cast<std::size_t>(300 * KiB));
    for (const PatternRow& row : patternsOfEveryMode()) {
        SCOPED_TRACE(row.what);
        const SearchPattern& pattern = row.pattern;
        const auto m = static_cast<std::int64_t>(pattern.size());
        const std::string zeros(pattern.size(), '\0');
        const bool mayLieInZeros =
            pattern.matchesAt(reinterpret_cast<const unsigned char*>(zeros.data()));
        std::string base(static_cast<std::size_t>(Size), '\0');
        for (const std::int64_t at : {std::int64_t{0}, 512 * KiB}) {
            base.replace(static_cast<std::size_t>(at), 4 * KiB,
                         test::bytesAround(pattern, 4 * KiB, random));
        }
        // An occurrence across each edge of a hole, k of its bytes before the edge; the bytes
        // that fall in the hole are zero, which leaves an occurrence only where the pattern
        // allows zero bytes there. The edge at 512 KiB is also where the backward search's
        // chunks meet.
        for (const std::int64_t edge : {4 * KiB, 512 * KiB, 516 * KiB}) {
            std::vector<std::int64_t> ks{1, m / 2, m - 1};
            ks.erase(std::unique(ks.begin(), ks.end()), ks.end());
            for (const std::int64_t k : ks) {
                if (k < 1 || (mayLieInZeros && k != 1)) {
                    continue;
                }
                std::string bytes = base;
                const std::string occurrence = test::occurrenceOf(pattern, random);
                for (std::int64_t i = 0; i < m; ++i) {
                    const std::int64_t at = edge - k + i;
                    const bool inHole = std::any_of(holes.begin(), holes.end(), [&](auto hole) {
                        return hole.first <= at && at < hole.second;
                    });
                    bytes[static_cast<std::size_t>(at)] =
                        inHole ? '\0' : occurrence[static_cast<std::size_t>(i)];
                }
                const std::vector<std::int64_t> starts = naiveStartsAmidZeros(bytes, pattern);
                LaidOutSource source(bytes, holes);
                const Differential check{source, pattern, starts, buffer};
                for (const std::int64_t at : {std::int64_t{0}, edge - k, edge - k + 1, Size}) {
                    check.expectAt(at,
                                   ", edge " + std::to_string(edge) + ", k " + std::to_string(k));
                }
                if (!mayLieInZeros) {
                    // The data once for each search, and a pattern's tail past a chunk's end.
                    EXPECT_LE(source.bytesRead.load(), 16 * (8 * KiB + 4 * m));
                } else {
                    EXPECT_GE(source.bytesRead.load(), Size);
                }
            }
        }
    }
}

// A source long enough for each search to go in two stretches at once: the forward search and
// the count split it near its middle, the backward search splits its chunks of at least
// SearchSplitSize. Occurrences across each split and each chunk's edge are met as in one look at
// the whole source, an occurrence of the earlier stretch wins the forward search and one of the
// later wins the backward search, the two halves of a count add up, and the progress counts each
// byte once.
TEST(PatternSearchTest, SearchesInTwoStretchesAndBackwardChunksFindWhatOneLookFinds) {
    std::string bytes(static_cast<std::size_t>(2 * SearchSplitSize + 5 * SearchPageSize + 123),
                      '.');
    const auto n = std::ssize(bytes);
    const std::vector<std::int64_t> edges = test::splitAndChunkEdges(n);
    ASSERT_EQ(edges.size(), 5u) << "the source is too short for a split chunk";
    std::vector<char> buffer(static_cast<std::size_t>(10'000'000));
    std::mt19937 random(20261220);
    // The naive starts near `at`, where the only bytes other than filler lie.
    const auto startsNear = [&](const SearchPattern& pattern, std::int64_t from, std::int64_t to) {
        const std::int64_t lo = std::max<std::int64_t>(0, from - 64);
        const std::int64_t hi = std::min(n, to + 64);
        std::vector<std::int64_t> starts =
            naiveStarts(std::string_view(bytes).substr(lo, hi - lo), pattern);
        for (std::int64_t& start : starts) {
            start += lo;
        }
        return starts;
    };
    for (const PatternRow& row : patternsOfEveryMode()) {
        const SearchPattern& pattern = row.pattern;
        const auto m = static_cast<std::int64_t>(pattern.size());
        if (!naiveStarts(std::string(pattern.size() + 1, '.'), pattern).empty()) {
            continue;  // "??" alone: the count needs no stretches, and every place is a hit
        }
        SCOPED_TRACE(row.what);
        // Every place across each edge for two patterns, one place for the rest.
        const bool everyPlace = row.what == "hex with ?? and 00" ||
                                row.what == "either case, UTF-8 pairs apart in both bytes";
        for (const std::int64_t edge : edges) {
            for (std::int64_t at = everyPlace ? edge - m - 1 : edge - m / 2;
                 at <= (everyPlace ? edge + 1 : edge - m / 2); ++at) {
                const std::string occurrence = test::occurrenceOf(pattern, random);
                bytes.replace(static_cast<std::size_t>(at), occurrence.size(), occurrence);
                const std::vector<std::int64_t> starts = startsNear(pattern, at, at + m);
                LaidOutSource source(bytes);
                const Differential check{source, pattern, starts, buffer};
                const std::string where = ", at " + std::to_string(at);
                check.expectFirst(0, where);
                check.expectLast(n, where);
                check.expectCount(at, where);
                bytes.replace(static_cast<std::size_t>(at), occurrence.size(), occurrence.size(),
                              '.');
            }
        }
        // One occurrence on each side of a split: the earlier comes first, the later last.
        for (const auto& [earlier, later] : {std::pair{edges[0] - 3000, edges[0] + 10},
                                             std::pair{edges[4] - 3000, edges[4] + 10}}) {
            const std::string one = test::occurrenceOf(pattern, random);
            const std::string two = test::occurrenceOf(pattern, random);
            bytes.replace(static_cast<std::size_t>(earlier), one.size(), one);
            bytes.replace(static_cast<std::size_t>(later), two.size(), two);
            std::vector<std::int64_t> starts = startsNear(pattern, earlier, earlier + m);
            for (const std::int64_t at : startsNear(pattern, later, later + m)) {
                starts.push_back(at);
            }
            LaidOutSource source(bytes);
            const Differential check{source, pattern, starts, buffer};
            check.expectFirst(0, ", two occurrences");
            check.expectLast(n, ", two occurrences");
            check.expectAt(later, ", two occurrences");
            bytes.replace(static_cast<std::size_t>(earlier), one.size(), one.size(), '.');
            bytes.replace(static_cast<std::size_t>(later), two.size(), two.size(), '.');
        }
    }

    const SearchPattern pattern = SearchPattern::eitherCase("needle", TextEncoding::Utf8);
    LaidOutSource source(bytes);
    const auto size = std::ssize(buffer);
    SearchControl control;
    EXPECT_EQ(findFirst(source, 777, pattern, buffer.data(), size, &control), test::NothingFound);
    EXPECT_EQ(control.searched.load(), n - 777) << "forward, each byte once";
    EXPECT_EQ(findLast(source, n - 99, pattern, buffer.data(), size, &control), test::NothingFound);
    EXPECT_EQ(control.searched.load(), n - 99) << "backward, each byte once";
    EXPECT_EQ(countOccurrences(source, 0, pattern, buffer.data(), size, &control), CountResult{});
    EXPECT_EQ(control.searched.load(), n) << "count, each byte once";
    control.cancelRequested = true;
    const SearchResult cancelled = test::endedWith(SearchStatus::Cancelled);
    EXPECT_EQ(findFirst(source, 0, pattern, buffer.data(), size, &control), cancelled);
    EXPECT_EQ(findLast(source, n, pattern, buffer.data(), size, &control), cancelled);
    EXPECT_EQ(countOccurrences(source, 0, pattern, buffer.data(), size, &control).status,
              SearchStatus::Cancelled);
}

// Progress and cancel in one stretch, and reads that fail: a search that needs bytes it cannot
// read says so, one that found what it looks for before them finds that. The backward search
// reads in chunks, each forward: a failed read in the chunk that holds the answer, even before
// it, fails the search.
TEST(PatternSearchTest, StopsWhenAskedTellsHowFarItWentAndSaysWhenAReadFailed) {
    std::string bytes(300'000, 'x');
    bytes.replace(1000, 3, "abc");
    bytes.replace(290'000, 3, "ABC");
    const SearchPattern pattern = SearchPattern::eitherCase("abc", TextEncoding::Latin1);
    std::vector<char> buffer(4096);
    LaidOutSource source(bytes);
    SearchControl control;
    EXPECT_EQ(findFirst(source, 290'001, pattern, buffer.data(), 4096, &control),
              test::NothingFound);
    EXPECT_EQ(control.searched.load(), 300'000 - 290'001);
    EXPECT_EQ(findLast(source, 1000, pattern, buffer.data(), 4096, &control), test::NothingFound);
    EXPECT_EQ(control.searched.load(), 1000);
    EXPECT_EQ(countOccurrences(source, 290'000, pattern, buffer.data(), 4096, &control),
              CountResult::of({2, 1, true}));
    EXPECT_EQ(control.searched.load(), 300'000);

    control.cancelRequested = true;
    const SearchResult cancelled = test::endedWith(SearchStatus::Cancelled);
    EXPECT_EQ(findFirst(source, 0, pattern, buffer.data(), 4096, &control), cancelled);
    EXPECT_EQ(findLast(source, 300'000, pattern, buffer.data(), 4096, &control), cancelled);
    EXPECT_EQ(countOccurrences(source, 0, pattern, buffer.data(), 4096, &control).status,
              SearchStatus::Cancelled);

    source.failFrom = 10'000;
    source.failTo = 10'001;
    const SearchResult readFailed = test::endedWith(SearchStatus::ReadFailed);
    EXPECT_EQ(findFirst(source, 0, pattern, buffer.data(), 4096), test::hitAt(1000, 3));
    EXPECT_EQ(findFirst(source, 2000, pattern, buffer.data(), 4096), readFailed);
    EXPECT_EQ(findLast(source, 300'000, pattern, buffer.data(), 4096), test::hitAt(290'000, 3));
    EXPECT_EQ(findLast(source, 200'000, pattern, buffer.data(), 4096), readFailed);
    EXPECT_EQ(countOccurrences(source, 0, pattern, buffer.data(), 4096),
              (CountResult{SearchStatus::ReadFailed, {}}));
}

}  // namespace
}  // namespace tarvel
