#pragma once

#include "text/TextLayout.h"
#include "text/Utf8.h"

#include <string>
#include <vector>

namespace tarvel::test {

// The rows as shown: each character as UTF-8 with the zero-width characters that join it, each
// tab as the blanks it spreads over, with `|` inserted at the caret's cell.
inline std::vector<std::string> shownRows(const TextLayout& layout, TextCell caret) {
    std::vector<std::string> rows;
    TextRow row = layout.row(0);
    do {
        std::string shown;
        std::uint32_t column = 0;
        auto caretHere = [&] {
            if (caret.row == row.row && caret.column == column) {
                shown += '|';
            }
        };
        for (std::size_t pos = row.start; pos < row.end;) {
            caretHere();
            const DecodedChar c = layout.decoder().decode(layout.text(), pos);
            const std::uint32_t cells = layout.cellsAt(c, column);
            if (c.code == U'\t') {
                shown.append(cells, ' ');
            } else {
                appendUtf8(shown, c.code);
            }
            for (std::size_t mark = pos + c.bytes - c.marks; mark < pos + c.bytes;) {
                const DecodedChar joined = layout.decoder().codePointAt(layout.text(), mark);
                appendUtf8(shown, joined.code);
                mark += joined.bytes;
            }
            column += cells;
            pos += c.bytes;
        }
        caretHere();
        rows.push_back(shown);
    } while (layout.next(row));
    return rows;
}

}  // namespace tarvel::test
