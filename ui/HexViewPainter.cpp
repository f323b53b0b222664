/*
 * Draws the shown rows of a byte view. One read in paint fetches the bytes from firstRow up to,
 * but not including, endRow, and each row's slice goes to paintRow. That gathers the row's glyphs,
 * then its highlighted and selected areas through addAreas, hands them to drawRow, and draws the
 * caret last.
 */
#include "HexViewPainter.h"

#include <QPainter>

#include <algorithm>

namespace tarvel {

void HexViewPainter::paint(QPainter& painter, const ViewPaintFrame& frame) {
    // The bytes of every row shown, in one read.
    const auto perRow = static_cast<std::size_t>(m_rows.bytesPerRow());
    const std::string raw = m_bytes.read(static_cast<std::size_t>(frame.firstRow) * perRow,
                                         static_cast<std::size_t>(frame.endRow) * perRow);
    for (std::int64_t row = frame.firstRow; row < frame.endRow; ++row) {
        // The read may return fewer bytes than the rows could hold. Clamping the start to
        // raw.size() gives a row past the end an empty slice, where substr would otherwise throw.
        const std::size_t from =
            std::min(static_cast<std::size_t>(row - frame.firstRow) * perRow, raw.size());
        paintRow(painter, frame, row, static_cast<int>(row - frame.firstRow) * m_glyphs.rowHeight(),
                 std::string_view(raw).substr(from, perRow));
    }
}

void HexViewPainter::paintRow(QPainter& painter, const ViewPaintFrame& frame, std::int64_t row,
                              int y, std::string_view rowBytes) {
    const auto rowStart = static_cast<std::size_t>(row * m_rows.bytesPerRow());
    // The row's cells as the reader sees them: the offset, the pairs, the characters.
    const std::u32string cells =
        m_rows.rowCells(row, rowBytes, m_layout.text(), m_layout.decoder());
    startRow();
    // Blanks add no glyph but still count as columns, so later cells keep their place.
    for (std::size_t column = 0; column < cells.size(); ++column) {
        if (cells[column] != U' ') {
            addGlyph(static_cast<std::uint32_t>(column), cells[column], true);
        }
    }

    // The lists are members cleared for each row, so their memory is reused; their index follows
    // AllHighlightKinds.
    m_highlighted.resize(AllHighlightKinds.size());
    for (std::size_t kind = 0; kind < AllHighlightKinds.size(); ++kind) {
        m_highlighted[kind].clear();
        for (const ByteSpan span :
             m_highlights.within(AllHighlightKinds[kind], rowStart, rowStart + rowBytes.size())) {
            addAreas(m_highlighted[kind], rowStart, rowBytes.size(), span, y);
        }
    }
    CellAreas selected;
    addAreas(selected, rowStart, rowBytes.size(), {m_selection.start(), m_selection.end()}, y);
    drawRow(painter, frame, y, m_highlighted, selected);

    const auto caret = static_cast<std::int64_t>(m_selection.caret().offset);
    if (frame.focused && m_rows.rowOf(caret) == row) {
        const int column = m_rows.columnOf(caret);
        for (const int cell : {m_rows.hexColumn(column), m_rows.charColumn(column)}) {
            drawCaret(painter, frame, cell, y);
        }
    }
}

void HexViewPainter::addAreas(CellAreas& areas, std::size_t rowStart, std::size_t count,
                              ByteSpan span, int y) const {
    const std::size_t from = std::max(span.from, rowStart);
    const std::size_t to = std::min(span.to, rowStart + count);
    // An empty span, or one wholly outside this row, adds nothing.
    if (from >= to) {
        return;
    }
    // With rowStart 32, count 16 and a span from 30 to 35, a is 0 and b is 3: the pairs' area ends
    // after the second digit of byte 2, without the gap behind it.
    const auto a = static_cast<int>(from - rowStart);
    const auto b = static_cast<int>(to - rowStart);
    // Whole pixels, so that the two parts' edges fall alike on every row.
    areas.emplace_back(cells(m_rows.hexColumn(a), m_rows.hexColumn(b - 1) + 2, y).toAlignedRect());
    areas.emplace_back(cells(m_rows.charColumn(a), m_rows.charColumn(b), y).toAlignedRect());
}

}  // namespace tarvel
