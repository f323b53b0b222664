// The hexadecimal view's caret: each key's move by bytes and rows, held inside the region.
#include "text/HexCaret.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// Each row of the table is a separate call with its own starting offset, so cases can be added or
// reordered freely.
TEST(HexCaret, EachMoveByBytesAndRows) {
    struct Case {
        std::int64_t at;
        CaretMove move;
        bool select;
        std::int64_t to;
    };
    // 16 bytes a row, 40 bytes, pages of 2 rows.
    for (const Case c : {
             // Offset 40, one past the last byte, is a valid caret place, so moves clamp to 0 and
             // 40 rather than 39: a row down from 35 would be 51 and gives 40. RowEnd depends on
             // `select`: from 21 it gives 31, the row's last byte, but 32 when selecting, so that
             // the selection takes in byte 31. In the short last row both give 40.
             Case{5, CaretMove::NextChar, false, 6},
             Case{40, CaretMove::NextChar, false, 40},
             Case{0, CaretMove::PreviousChar, false, 0},
             Case{17, CaretMove::PreviousChar, true, 16},
             Case{3, CaretMove::NextRow, false, 19},
             Case{19, CaretMove::NextRow, false, 35},
             Case{35, CaretMove::NextRow, false, 40},
             Case{35, CaretMove::PreviousRow, false, 19},
             Case{3, CaretMove::PreviousRow, false, 0},
             Case{3, CaretMove::NextPage, false, 35},
             Case{10, CaretMove::NextPage, false, 40},
             Case{35, CaretMove::PreviousPage, false, 3},
             Case{20, CaretMove::PreviousPage, false, 0},
             Case{21, CaretMove::RowStart, false, 16},
             Case{21, CaretMove::RowEnd, false, 31},
             Case{21, CaretMove::RowEnd, true, 32},
             Case{33, CaretMove::RowEnd, false, 40},
             Case{33, CaretMove::RowEnd, true, 40},
             Case{21, CaretMove::TextStart, true, 0},
             Case{21, CaretMove::TextEnd, false, 40},
         }) {
        EXPECT_EQ(hexCaretMoved(c.at, c.move, c.select, 16, 40, 2), c.to)
            << "from " << c.at << " move " << static_cast<int>(c.move) << " select " << c.select;
    }
    // With no bytes, 0 is both start and end, so a step of 16 must come back to 0.
    EXPECT_EQ(hexCaretMoved(0, CaretMove::NextRow, false, 16, 0, 2), 0) << "an empty region";
}

}  // namespace
}  // namespace tarvel
