// The hexadecimal view's rows without a widget: offset digits, bytes per row, where each byte
// stands in both parts and which byte a cell means.
#include "text/HexLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvel {
namespace {

TEST(HexLayout, OffsetDigitsFollowTheFilesLastOffset) {
    struct Case {
        std::int64_t fileSize;
        int digits;
    };
    for (const Case c : {Case{0, 8}, Case{1, 8}, Case{0x100000000, 8}, Case{0x100000001, 9},
                         Case{std::int64_t{1} << 40, 10}}) {
        EXPECT_EQ(HexLayout(c.fileSize, 0, 0, 80).offsetDigits(), c.digits) << c.fileSize;
    }
}

TEST(HexLayout, RowsHoldWholeGroupsOfEightThatFitTheWidth) {
    struct Case {
        std::int64_t fileSize;
        int width;
        int bytesPerRow;
    };
    // With 8 offset digits a row of G groups takes 10 + 33 G cells.
    for (const Case c : {Case{100, 0, 8}, Case{100, 42, 8}, Case{100, 75, 8}, Case{100, 76, 16},
                         Case{100, 108, 16}, Case{100, 109, 24}, Case{0x1000000000, 76, 8},
                         Case{0x1000000000, 77, 16}}) {
        const HexLayout layout(c.fileSize, 0, 1000, c.width);
        EXPECT_EQ(layout.bytesPerRow(), c.bytesPerRow) << c.fileSize << " in " << c.width;
        if (c.width >= layout.rowWidth()) {
            EXPECT_GT(layout.rowWidth() + 33, c.width) << "room left for another group";
        }
    }
}

TEST(HexLayout, ARowsCellsMatchTheWayItIsWritten) {
    const HexLayout layout(0x2000, 0x1230, 16, 80);
    ASSERT_EQ(layout.bytesPerRow(), 16);
    const std::string row =
        "00001230  4D 5A 90 00 03 00 00 00  04 00 00 00 FF FF 00 00  MZ..............";
    EXPECT_EQ(layout.offsetText(0), row.substr(0, 8));
    EXPECT_EQ(layout.rowWidth(), static_cast<int>(row.size()));
    EXPECT_EQ(row.substr(static_cast<std::size_t>(layout.hexColumn(0)), 2), "4D");
    EXPECT_EQ(row.substr(static_cast<std::size_t>(layout.hexColumn(7)), 2), "00");
    EXPECT_EQ(row.substr(static_cast<std::size_t>(layout.hexColumn(8)), 2), "04");
    EXPECT_EQ(row.substr(static_cast<std::size_t>(layout.hexColumn(13)), 2), "FF");
    EXPECT_EQ(layout.hexColumn(16), 58);
    EXPECT_EQ(row.substr(static_cast<std::size_t>(layout.charColumn(0)), 2), "MZ");
    EXPECT_EQ(hexPairs(std::string("\x4D\x5A\x90\x00\xFF", 5)), "4D 5A 90 00 FF");
    EXPECT_EQ(hexPairs(""), "");
}

TEST(HexLayout, BytesAndTheirRowsAndColumns) {
    const HexLayout layout(1000, 0x100, 40, 80);
    EXPECT_EQ(layout.rowCount(), 3);
    EXPECT_EQ(HexLayout(1000, 0, 32, 80).rowCount(), 3) << "the end of a full row starts one";
    EXPECT_EQ(HexLayout(1000, 0, 0, 80).rowCount(), 1);
    EXPECT_EQ(layout.rowOf(17), 1);
    EXPECT_EQ(layout.columnOf(17), 1);
    EXPECT_EQ(layout.rowOffset(2), 0x120);
    EXPECT_EQ(layout.offsetText(2), "00000120");
}

TEST(HexLayout, CellsMeanTheByteTheyShow) {
    const HexLayout layout(1000, 0, 40, 80);
    struct Case {
        std::int64_t row;
        int cell;
        std::int64_t byte;
    };
    const int hex = layout.hexColumn(0);
    const int chars = layout.charColumn(0);
    for (const Case c : {
             Case{0, 0, 0},                          // the offset column: the row's first byte
             Case{0, hex, 0},                        // first digit
             Case{0, hex + 1, 0},                    // second digit
             Case{0, hex + 2, 0},                    // the blank after a pair: the byte before it
             Case{0, hex + 3, 1},                    //
             Case{0, layout.hexColumn(7) + 2, 7},    // the double blank between groups
             Case{0, layout.hexColumn(7) + 3, 7},    //
             Case{0, layout.hexColumn(8), 8},        //
             Case{1, layout.hexColumn(15) + 1, 31},  // the last pair, and the gap after it
             Case{1, layout.hexColumn(16), 31},      //
             Case{1, chars, 16},                     // the characters' part
             Case{1, chars + 15, 31},                //
             Case{1, chars + 16, 32},                // past the row's characters: its end
             Case{1, chars + 100, 32},               //
             Case{2, chars + 5, 37},                 //
             Case{2, chars + 9, 40},                 // past the region's last byte: its end
             Case{2, layout.hexColumn(12), 40},      //
         }) {
        EXPECT_EQ(layout.byteAtCell(c.row, c.cell), c.byte)
            << "row " << c.row << " cell " << c.cell;
    }
    EXPECT_FALSE(layout.isCharCell(layout.hexColumn(15)));
    EXPECT_TRUE(layout.isCharCell(chars));
}

}  // namespace
}  // namespace tarvel
