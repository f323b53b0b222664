// The regular-expression searches against std::regex where the search cuts the file: matches
// across passes, hole edges and lines, the two stretches of a long search and the chunks of the
// backward one, with the progress counting each byte once.
#include "RegexDifferential.h"
#include "RegexReference.h"
#include "SearchResults.h"
#include "SearchSplitEdges.h"
#include "SearchTestPatterns.h"
#include "regex/RegexSearch.h"
#include "search/ForwardSearch.h"
#include "search/PatternSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel {
namespace {

using test::compiledUtf8;
using test::Differential;
using test::Holes;
using test::LaidOutSource;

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

}  // namespace
}  // namespace tarvel
