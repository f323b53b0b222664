/*
 * Works out the caret's new place from the numbers passed in, with no state kept between calls.
 * Some moves first give a target outside the region, which the final clamp brings back to between
 * 0 and size.
 */
#include "text/HexCaret.h"

#include <algorithm>

namespace tarvel {

std::int64_t hexCaretMoved(std::int64_t at, CaretMove move, bool select, int bytesPerRow,
                           std::int64_t size, std::int64_t pageRows) {
    const std::int64_t rowStart = at - at % bytesPerRow;
    // Counts at least one row, so a page move still moves when pageRows is 0.
    const std::int64_t page = std::max<std::int64_t>(pageRows, 1) * bytesPerRow;
    std::int64_t to = at;
    switch (move) {
        case CaretMove::NextChar:
            to = at + 1;
            break;
        case CaretMove::PreviousChar:
            to = at - 1;
            break;
        case CaretMove::NextRow:
            // From the last row the caret goes to the end, as a text's caret does.
            to = at + bytesPerRow <= size ? at + bytesPerRow : size;
            break;
        case CaretMove::PreviousRow:
            to = at >= bytesPerRow ? at - bytesPerRow : 0;
            break;
        case CaretMove::NextPage:
            to = at + page <= size ? at + page : size;
            break;
        case CaretMove::PreviousPage:
            to = at >= page ? at - page : 0;
            break;
        case CaretMove::RowStart:
            to = rowStart;
            break;
        case CaretMove::RowEnd:
            // With 16 bytes per row and the caret at 20 this gives 31, or 32 with select; the
            // clamp cuts a short last row to size.
            to = rowStart + bytesPerRow - (select ? 0 : 1);
            break;
        case CaretMove::TextStart:
            to = 0;
            break;
        case CaretMove::TextEnd:
            to = size;
            break;
    }
    return std::clamp<std::int64_t>(to, 0, size);
}

}  // namespace tarvel
