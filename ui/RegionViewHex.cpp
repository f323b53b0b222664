// The view's hexadecimal rows: their layout, what screen readers and the mouse ask of their
// cells, and the switch between the two ways of showing the text.
#include "RegionView.h"
#include "RegionViewAccessible.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace tarvel {

void RegionView::setFilePlace(std::int64_t offset, std::int64_t fileSize) {
    m_fileOffset = offset;
    m_fileSize = fileSize;
}

void RegionView::setViewMode(ViewMode mode) {
    if (mode == m_mode) {
        return;
    }
    // The top row, the caret and the selection stay on their bytes. The text's caret forgets the
    // column its row moves aimed for, and which of two wrapped rows it showed on.
    const std::size_t top = topByte();
    m_mode = mode;
    if (showsHex()) {
        updateHexLayout();
    } else {
        const ByteSelection kept = m_selection;
        m_caret.placeCaret({kept.anchor(), false}, false);
        m_caret.placeCaret({kept.caret().offset, false}, true);
    }
    m_mouse.cancelDrag();
    updateScrollBars();
    scrollToByte(top);
    ensureCaretVisible();
    viewport()->update();
    notifyTextReplaced(*this);
    reportCaret();
}

std::size_t RegionView::topByte() const {
    const int top = verticalScrollBar()->value();
    if (showsHex()) {
        return static_cast<std::size_t>(std::min<std::int64_t>(
            std::int64_t{top} * m_hex.bytesPerRow(), static_cast<std::int64_t>(bytes().size())));
    }
    return m_layout.row(static_cast<std::uint32_t>(top)).start;
}

void RegionView::scrollToByte(std::size_t top) {
    verticalScrollBar()->setValue(
        showsHex() ? static_cast<int>(m_hex.rowOf(static_cast<std::int64_t>(top)))
                   : static_cast<int>(m_layout.cellOf({top, false}).row));
}

void RegionView::updateHexLayout() {
    const auto size = static_cast<std::int64_t>(bytes().size());
    m_hex =
        HexLayout(std::max(m_fileSize, m_fileOffset + size), m_fileOffset, size, widthInCells());
}

QString RegionView::hexRowText(std::int64_t row) const {
    const auto perRow = static_cast<std::size_t>(m_hex.bytesPerRow());
    const std::string raw = m_shown.read(static_cast<std::size_t>(row) * perRow,
                                         static_cast<std::size_t>(row + 1) * perRow);
    const std::u32string cells = m_hex.rowCells(row, raw, bytes(), m_layout.decoder());
    return QString::fromUcs4(cells.data(), static_cast<qsizetype>(cells.size()));
}

QRect RegionView::hexCellRect(std::int64_t row, int cell) const {
    const qreal cw = m_glyphs.cellWidth();
    const auto top = static_cast<int>(row - verticalScrollBar()->value()) * m_glyphs.rowHeight();
    return QRectF(ViewPainter::LeftMargin + cell * cw, top, cw, m_glyphs.rowHeight())
        .toAlignedRect();
}

std::pair<std::int64_t, int> RegionView::hexCellAt(QPointF point) const {
    const auto row = static_cast<std::int64_t>(std::floor(point.y() / m_glyphs.rowHeight())) +
                     verticalScrollBar()->value();
    const auto cell = static_cast<int>(
        std::max(0.0, std::floor((point.x() - ViewPainter::LeftMargin) / m_glyphs.cellWidth())));
    return {std::clamp<std::int64_t>(row, 0, m_hex.rowCount() - 1), cell};
}

}  // namespace tarvel
