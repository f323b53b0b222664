/*
 * Turns caret moves into places in the laid-out text and keeps the selection on character starts
 * when that text changes. Vertical moves share a goal column, which the other ways of placing the
 * caret here drop by setting it to -1. `move` settles that column first, lets `moved` work out the
 * target, and places the caret last.
 */
#include "text/CaretModel.h"

#include <algorithm>

namespace tarvel {

void CaretModel::reset() {
    m_selection.reset();
    m_goalColumn = -1;
}

std::size_t CaretModel::snapped(std::size_t offset) const {
    return m_layout.decoder().characterStart(m_layout.text(), offset);
}

void CaretModel::snapToCharacters() {
    m_selection.set({snapped(caret().offset), false}, snapped(m_selection.anchor()));
    m_goalColumn = -1;
}

void CaretModel::keepOnChangedText(std::size_t oldSize) {
    if (m_selection.keepOnChangedText(oldSize, m_layout.text().size())) {
        m_goalColumn = -1;
    }
    // Snapping follows the clamping above, so the offset lies within the new text. The layout must
    // already hold that text.
    const std::size_t at = snapped(caret().offset);
    if (at != caret().offset) {
        m_selection.set({at, false}, m_selection.anchor());
        m_goalColumn = -1;
    }
    m_selection.set(caret(), snapped(m_selection.anchor()));
}

void CaretModel::placeCaret(TextPlace place, bool select) {
    m_selection.place(place, select);
    m_goalColumn = -1;
}

void CaretModel::selectAll() {
    select(0, m_layout.text().size());
}

void CaretModel::select(std::size_t from, std::size_t to) {
    m_selection.select(from, to);
    m_goalColumn = -1;
}

void CaretModel::move(CaretMove move, bool select, std::uint32_t pageRows) {
    const bool vertical = move == CaretMove::NextRow || move == CaretMove::PreviousRow ||
                          move == CaretMove::NextPage || move == CaretMove::PreviousPage;
    // Going from column 40 over a short row to a long one comes back to column 40. The goal is
    // taken anew if the caret is no longer where the last vertical move left it.
    if (vertical && (m_goalColumn < 0 || m_goalFrom != caret())) {
        m_goalColumn = caretCell().column;
    }
    // Saved because placeCaret clears it.
    const double goal = m_goalColumn;
    placeCaret(moved(move, pageRows), select);
    if (vertical) {
        m_goalColumn = goal;
        m_goalFrom = caret();
    }
}

TextPlace CaretModel::toRow(std::int64_t row) {
    // Signed 64-bit rows let a page move overshoot: row 3 less 20 rows is -17, which becomes row
    // 0.
    const std::int64_t last = std::int64_t{m_layout.rowCount()} - 1;
    return m_layout.placeAt(static_cast<std::uint32_t>(std::clamp<std::int64_t>(row, 0, last)),
                            m_goalColumn);
}

TextPlace CaretModel::moved(CaretMove move, std::uint32_t pageRows) {
    const std::string_view text = m_layout.text();
    const LineIndex& lines = m_layout.lines();
    const std::size_t pos = caret().offset;
    const std::int64_t row = caretCell().row;
    switch (move) {
        case CaretMove::NextChar: {
            const LineIndex::Line line = lines.lineAt(pos);
            if (pos == lines.end(line)) {
                // At a line's end one step crosses the whole line break, however many bytes it
                // has.
                return {lines.nextStart(line), false};
            }
            return {pos + m_layout.decoder().decode(text, pos).bytes, false};
        }
        case CaretMove::PreviousChar: {
            const LineIndex::Line line = lines.lineAt(pos);
            if (pos == line.start) {
                // Before the previous line's break; at the start of the text the caret stays at 0.
                return {line.index > 0 ? lines.end(lines.line(line.index - 1)) : 0, false};
            }
            return {m_layout.decoder().previousStart(text, pos), false};
        }
        case CaretMove::NextRow:
            return row + 1 < std::int64_t{m_layout.rowCount()} ? toRow(row + 1) : caret();
        case CaretMove::PreviousRow:
            return row > 0 ? toRow(row - 1) : caret();
        case CaretMove::NextPage:
            return toRow(row + pageRows);
        case CaretMove::PreviousPage:
            return toRow(row - pageRows);
        case CaretMove::RowStart:
            return {m_layout.row(static_cast<std::uint32_t>(row)).start, false};
        case CaretMove::RowEnd:
            // A column beyond the row's width asks for its end.
            return m_layout.placeAt(static_cast<std::uint32_t>(row), m_layout.columns() + 1.0);
        case CaretMove::TextStart:
            return {0, false};
        case CaretMove::TextEnd:
            return {text.size(), false};
    }
    return caret();
}

}  // namespace tarvel
