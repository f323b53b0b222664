// The region's "go to this range", which a found occurrence and every later way of moving the
// region use: where the region then starts, how long it is, what the fields and the view show.
#include "EngineFixture.h"
#include "engine/HexLabel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tarvel {
namespace {

class RegionGoToTest : public test::EngineFixture {};

TEST_F(RegionGoToTest, MovesTheRegionThroughItsFields) {
    constexpr std::int64_t FileSize = 5000;
    const struct {
        FileRange range;
        bool moved;
        std::int64_t offset, size;
    } rows[] = {
        {{2000, 0}, true, 2000, 1000},
        {{2000, 10}, true, 2000, 1000},
        // Cut to the rest of the file.
        {{4500, 0}, true, 4500, 500},
        {{4999, 1}, true, 4999, 1},
        // Widened to hold the range, as far as the file goes.
        {{1000, 3000}, true, 1000, 3000},
        {{3000, 4000}, true, 3000, 2000},
        // Outside the file: nothing moves.
        {{5000, 0}, false, 100, 1000},
        {{-1, 10}, false, 100, 1000},
    };
    openPatternFile("source", FileSize);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.range.offset) + "+" + std::to_string(row.range.size));
        offsetEdit().setValue(100);
        sizeEdit().setValue(1000);
        window.clearLog();
        EXPECT_EQ(engine.goTo(row.range), row.moved);
        EXPECT_EQ(state().RegionOffset, row.offset);
        EXPECT_EQ(state().RegionSize, row.size);
        EXPECT_EQ(offsetEdit().value(), row.offset);
        EXPECT_EQ(sizeEdit().value(), row.size);
        EXPECT_EQ(window.viewText, patternSlice(row.offset, row.size));
        if (row.moved) {
            EXPECT_EQ(window.text(LabelPort::Text::OffsetLabel), hexLabelText(row.offset));
            // The size field is written only when the size changes.
            if (row.size != 1000) {
                EXPECT_EQ(window.text(LabelPort::Text::SizeLabel), hexLabelText(row.size));
            }
        } else {
            EXPECT_EQ(window.refreshes(), 0);
        }
    }
}

TEST_F(RegionGoToTest, GoesNowhereWithoutAFile) {
    EXPECT_FALSE(engine.goTo({0, 10}));
    openPatternFile("source", 5000);
    engine.fileName().userEdit(dir.file("missing"));
    ASSERT_FALSE(state().FileOpened);
    window.clearLog();
    EXPECT_FALSE(engine.goTo({2000, 10}));
    EXPECT_EQ(state().RegionOffset, 0);
    EXPECT_TRUE(window.log.empty());
}

}  // namespace
}  // namespace tarvel
