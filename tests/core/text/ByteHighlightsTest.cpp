/*
 * Checks how highlighted byte ranges are stored and looked up. The first test gives each row of a
 * table a fresh object, sets its ranges under one kind and compares what a lookup returns. The
 * second drives a single object through several replacements and a clear, so its steps depend on
 * their order. Ranges are half-open throughout: the end is the first byte not included.
 */
#include "text/ByteHighlights.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarvel {
namespace {

using Spans = std::vector<ByteSpan>;

Spans within(const ByteHighlights& highlights, HighlightKind kind, std::size_t from,
             std::size_t to) {
    // Copying the found range into a vector lets the checks compare it whole with the expected
    // spans.
    const auto found = highlights.within(kind, from, to);
    return {found.begin(), found.end()};
}

// Ranges given in any order, overlapping, touching or empty, and what a row [from, to) finds.
TEST(ByteHighlights, RangesAreKeptSortedAndMergedAndFoundByTheBytesTheyHold) {
    // Lookups return whole ranges, not clipped ones: the row [5, 8) gets {2, 6} with its start
    // before the row. Ranges that touch share no byte yet merge, {2, 4} and {4, 6} into {2, 6}. A
    // range whose end lies before its start, as {7, 5}, is dropped like an empty one.
    const struct {
        const char* name;
        Spans given;
        std::size_t from, to;
        Spans found;
    } cases[] = {
        {"none", {}, 0, 100, {}},
        {"in order", {{2, 4}, {10, 12}}, 0, 100, {{2, 4}, {10, 12}}},
        {"out of order", {{10, 12}, {2, 4}}, 0, 100, {{2, 4}, {10, 12}}},
        {"overlapping", {{2, 6}, {4, 9}, {3, 5}}, 0, 100, {{2, 9}}},
        {"touching", {{2, 4}, {4, 6}}, 0, 100, {{2, 6}}},
        {"empty ones dropped", {{3, 3}, {7, 5}, {8, 9}}, 0, 100, {{8, 9}}},
        {"one reaching in from before", {{2, 6}, {10, 12}}, 5, 8, {{2, 6}}},
        {"one reaching on past", {{2, 6}, {10, 12}}, 7, 11, {{10, 12}}},
        {"ending where the row starts", {{2, 6}, {10, 12}}, 6, 10, {}},
        {"starting where the row ends", {{2, 6}, {10, 12}}, 0, 2, {}},
        {"an empty row", {{2, 6}}, 4, 4, {}},
        {"many, some within",
         {{0, 1}, {3, 4}, {6, 7}, {9, 10}, {12, 13}},
         3,
         10,
         {{3, 4}, {6, 7}, {9, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ByteHighlights highlights;
        highlights.set(HighlightKind::Hit, c.given);
        EXPECT_EQ(within(highlights, HighlightKind::Hit, c.from, c.to), c.found);
        // Only Hit was given ranges, so any span found under Mark would have leaked across kinds.
        EXPECT_TRUE(within(highlights, HighlightKind::Mark, c.from, c.to).empty())
            << "a kind holds only its own ranges";
    }
}

TEST(ByteHighlights, EachKindIsReplacedAloneAndClearRemovesAll) {
    ByteHighlights highlights;
    EXPECT_TRUE(highlights.empty()) << "nothing is highlighted until ranges are given";
    // The two kinds overlap at byte 1 on purpose: merging works within a kind, so both keep their
    // own ranges.
    highlights.set(HighlightKind::Hit, {{0, 2}, {5, 6}});
    highlights.set(HighlightKind::Mark, {{1, 3}});
    EXPECT_EQ(within(highlights, HighlightKind::Hit, 0, 10), (Spans{{0, 2}, {5, 6}}));
    EXPECT_EQ(within(highlights, HighlightKind::Mark, 0, 10), (Spans{{1, 3}}));
    // Setting a kind replaces its ranges instead of adding to them, so {0, 2} and {5, 6} must be
    // gone while Mark stays as it was.
    highlights.set(HighlightKind::Hit, {{7, 8}});
    EXPECT_EQ(within(highlights, HighlightKind::Hit, 0, 10), (Spans{{7, 8}}));
    EXPECT_EQ(within(highlights, HighlightKind::Mark, 0, 10), (Spans{{1, 3}}));
    // An empty list removes the hits alone. The object still counts as highlighted because {1, 3}
    // remains under Mark, and only the clear below empties it.
    highlights.set(HighlightKind::Hit, {});
    EXPECT_FALSE(highlights.empty());
    highlights.clear();
    EXPECT_TRUE(highlights.empty());
    EXPECT_TRUE(within(highlights, HighlightKind::Mark, 0, 10).empty());
}

}  // namespace
}  // namespace tarvel
