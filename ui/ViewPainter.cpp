/*
 * Paints a row in layers: highlights, the selection's background, the glyphs, then the selected
 * glyphs again in their own colour. The order matters, since a later fill covers what lies under
 * it. The row's glyphs are gathered beforehand in members that drawGlyphs reads on both passes:
 * one run of font indexes, and loose runs placed by column.
 */
#include "ViewPainter.h"

#include <QPainter>

namespace tarvel {

QColor ViewPainter::highlightColor(HighlightKind kind) {
    switch (kind) {
        case HighlightKind::Hit:
            return {0xFF, 0xE0, 0x66};  // a marker's yellow
        case HighlightKind::Mark:
            return {0xA8, 0xE6, 0xA0};  // a pale green
    }
    return {};
}

// `to` is exclusive: with cells 8 wide, cells(2, 5, y) starts 16 right of the margin and is 24
// wide.
QRectF ViewPainter::cells(qreal from, qreal to, int y) const {
    const qreal cw = m_glyphs.cellWidth();
    return {LeftMargin + from * cw, static_cast<qreal>(y), (to - from) * cw,
            static_cast<qreal>(m_glyphs.rowHeight())};
}

// Has to come before a row's glyphs are added, or the previous row's would be drawn with them.
void ViewPainter::startRow() {
    m_rowGlyphs.clear();
    m_rowPositions.clear();
    m_loose.clear();
}

void ViewPainter::addJoined(std::uint32_t column, QList<QGlyphRun> runs) {
    m_loose.push_back({column, std::move(runs)});
}

void ViewPainter::drawRow(QPainter& painter, const ViewPaintFrame& frame, int y,
                          const std::vector<CellAreas>& highlighted, const CellAreas& selected) {
    // The index ties each entry to its kind, so `highlighted` must not be longer than
    // AllHighlightKinds; where kinds overlap, the later one shows.
    for (std::size_t kind = 0; kind < highlighted.size(); ++kind) {
        const QColor color = highlightColor(AllHighlightKinds[kind]);
        for (const QRectF& area : highlighted[kind]) {
            painter.fillRect(area, color);
        }
    }
    for (const QRectF& area : selected) {
        painter.fillRect(area, frame.palette.color(frame.group, QPalette::Highlight));
    }
    painter.setPen(frame.palette.color(frame.group, QPalette::Text));
    drawGlyphs(painter, y);
    if (selected.empty()) {
        return;
    }
    painter.save();
    painter.setPen(frame.palette.color(frame.group, QPalette::HighlightedText));
    // Clipping the second pass to each area lets a glyph that crosses the selection's edge change
    // colour exactly there. setClipRect() replaces the previous area's clip, and restore() brings
    // back the clip and pen from before.
    for (const QRectF& area : selected) {
        painter.setClipRect(area);
        drawGlyphs(painter, y);
    }
    painter.restore();
}

void ViewPainter::drawGlyphs(QPainter& painter, int y) const {
    const qreal baseline = y + m_glyphs.ascent();
    if (!m_rowGlyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(m_glyphs.rawFont());
        run.setGlyphIndexes(m_rowGlyphs);
        run.setPositions(m_rowPositions);
        // The positions are relative to the margin and the baseline, which this origin supplies.
        painter.drawGlyphRun(QPointF(LeftMargin, baseline), run);
    }
    for (const LooseGlyphs& glyph : m_loose) {
        for (const QGlyphRun& glyphs : glyph.runs) {
            painter.drawGlyphRun(
                QPointF(LeftMargin + glyph.column * m_glyphs.cellWidth(), baseline), glyphs);
        }
    }
}

void ViewPainter::drawCaret(QPainter& painter, const ViewPaintFrame& frame, int column,
                            int y) const {
    painter.fillRect(QRectF(LeftMargin + column * m_glyphs.cellWidth(), y, 1, m_glyphs.rowHeight()),
                     frame.palette.color(frame.group, QPalette::Text));
}

}  // namespace tarvel
