/*
 * Paints a run of laid-out text rows, one at a time from the top. For each row it decodes the
 * bytes, gathers the glyphs by column, and turns the byte ranges of the highlights and the
 * selection into cell areas; only then is the row drawn, with the caret last. The table of
 * character starts is rebuilt for each row, so areas can be worked out only after that row's
 * decoding loop.
 */
#include "TextViewPainter.h"

#include <QPainter>

#include <algorithm>

namespace tarvel {

namespace {

// The zero-width characters that join the character `c` at `pos`, as many as are drawn.
QString marksOf(std::string_view text, std::size_t pos, const DecodedChar& c) {
    // `c.bytes` includes the marks, and `c.marks` is their length in bytes: a one-byte letter with
    // two two-byte marks has 5 and 4, so the marks start at `pos + 1`.
    const std::size_t end = pos + c.bytes;
    const std::size_t from = end - c.marks;
    std::size_t to = from;
    for (int n = 0; to < end && n < ViewGlyphs::MostMarksDrawn; ++n) {
        do {
            ++to;  // to the next code point's lead: the marks are well-formed UTF-8
        } while (to < end && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80);
    }
    return QString::fromUtf8(text.data() + from, static_cast<qsizetype>(to - from));
}

}  // namespace

void TextViewPainter::paint(QPainter& painter, const ViewPaintFrame& frame) {
    // The loop below paints before it tests, so an empty range has to leave here.
    if (frame.firstRow >= frame.endRow) {
        return;
    }
    const auto firstRow = static_cast<std::uint32_t>(frame.firstRow);
    const auto endRow = static_cast<std::uint32_t>(frame.endRow);
    m_caret = m_layout.cellOf(m_selection.caret());
    TextRow row = m_layout.row(firstRow);
    do {
        paintRow(painter, frame, row, static_cast<int>(row.row - firstRow) * m_glyphs.rowHeight());
    } while (row.row + 1 < endRow && m_layout.next(row));
}

void TextViewPainter::paintRow(QPainter& painter, const ViewPaintFrame& frame, const TextRow& row,
                               int y) {
    const std::string_view text = m_layout.text();
    const TextDecoder& decoder = m_layout.decoder();
    // The highlighted ranges that reach into the row or its line break, and the selection: only
    // a row they touch needs to know where its characters start.
    const std::size_t reach =
        endsLineBeforeAnother(row) ? m_layout.lines().nextStart(row.line) : row.end;
    const ByteSpan selection{m_selection.start(), m_selection.end()};
    // Both ranges are half-open: a selection that ends exactly at the row's start does not touch
    // it, and an empty one covers nothing.
    bool covered =
        selection.from < reach && selection.to > row.start && selection.from < selection.to;
    m_highlighted.resize(AllHighlightKinds.size());
    for (std::size_t kind = 0; kind < AllHighlightKinds.size(); ++kind) {
        m_within[kind] = m_highlights.within(AllHighlightKinds[kind], row.start, reach);
        covered = covered || !m_within[kind].empty();
    }

    startRow();
    m_starts.clear();
    std::uint32_t column = 0;
    for (std::size_t pos = row.start; pos < row.end;) {
        const DecodedChar c = decoder.decode(text, pos);
        if (covered) {
            m_starts.emplace_back(pos, column);
        }
        if (c.marks > 0) {
            addJoined(column, m_glyphs.joined(c.code, marksOf(text, pos, c)));
        } else if (c.code != U'\t') {
            addGlyph(column, c.code, c.cells == 1);
        }
        pos += c.bytes;
        // The width is asked for with the column where the character starts, before the column
        // moves on. A tab adds no glyph but still takes its cells.
        column += m_layout.cellsAt(c, column);
    }
    // The row's end is entered even when no range touches the row, so `columnAt` can rely on a
    // last entry.
    m_starts.emplace_back(row.end, column);

    for (std::size_t kind = 0; kind < AllHighlightKinds.size(); ++kind) {
        m_highlighted[kind].clear();
        for (const ByteSpan span : m_within[kind]) {
            if (const auto area = areaOf(row, span, column, y)) {
                m_highlighted[kind].push_back(*area);
            }
        }
    }
    CellAreas selected;
    if (const auto area = areaOf(row, selection, column, y)) {
        selected.push_back(*area);
    }
    drawRow(painter, frame, y, m_highlighted, selected);
    if (frame.focused && m_caret.row == row.row) {
        drawCaret(painter, frame, static_cast<int>(m_caret.column), y);
    }
}

// Clips the span to the row and gives its cells, or nothing when none are covered. A line break
// counts as one cell after the text: with one-byte, one-cell characters at 10 to 14 and the next
// line at 15, the span 12 to 15 covers columns 2 up to 5.
std::optional<QRectF> TextViewPainter::areaOf(const TextRow& row, ByteSpan span,
                                              std::uint32_t endColumn, int y) const {
    const std::size_t from = std::max(span.from, row.start);
    const std::size_t to = std::min(span.to, row.end);
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (from < to) {
        first = columnAt(from);
        last = columnAt(to);
    }
    // A range running on past the end of a line also covers its line break.
    if (span.from < span.to && span.from <= row.end && endsLineBeforeAnother(row) &&
        span.to >= m_layout.lines().nextStart(row.line)) {
        // With only the break covered, the area starts at the row's end; left at 0, `first` would
        // paint the whole row.
        if (from >= to) {
            first = endColumn;
        }
        last = endColumn + 1;
    }
    if (last <= first) {
        return std::nullopt;
    }
    return cells(first, last, y);
}

// Needs the starts of the row being painted, in ascending order. An offset inside a character
// gives the column of the next start.
std::uint32_t TextViewPainter::columnAt(std::size_t offset) const {
    const auto at = std::lower_bound(m_starts.begin(), m_starts.end(), offset,
                                     [](const std::pair<std::size_t, std::uint32_t>& start,
                                        std::size_t o) { return start.first < o; });
    return at == m_starts.end() ? m_starts.back().second : at->second;
}

bool TextViewPainter::endsLineBeforeAnother(const TextRow& row) const {
    return !row.wraps() && row.line.index + 1 < m_layout.lines().lineCount();
}

}  // namespace tarvel
