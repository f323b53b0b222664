// The view's hexadecimal rows: where they come from, how they are drawn, and the caret and
// selection by bytes that keys and the mouse move.
#include "RegionView.h"
#include "RegionViewAccessible.h"
#include "ViewKeyMap.h"
#include "text/HexCaret.h"

#include <QGlyphRun>
#include <QPainter>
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
    // The top row and the caret stay on their bytes.
    QScrollBar* bar = verticalScrollBar();
    const std::size_t top = showsHex()
                                ? static_cast<std::size_t>(std::min<std::int64_t>(
                                      std::int64_t{bar->value()} * m_hex.bytesPerRow(),
                                      static_cast<std::int64_t>(bytes().size())))
                                : m_layout.row(static_cast<std::uint32_t>(bar->value())).start;
    if (mode == ViewMode::Hex) {
        const std::size_t caret = m_caret.caret().offset;
        m_hexCaret = caret;
        m_hexAnchor =
            caret == m_caret.selectionStart() ? m_caret.selectionEnd() : m_caret.selectionStart();
        m_mode = mode;
        updateHexLayout();
    } else {
        m_mode = mode;
        m_caret.placeCaret({m_hexAnchor, false}, false);
        m_caret.placeCaret({m_hexCaret, false}, true);
    }
    m_dragging = false;
    updateScrollBars();
    bar->setValue(showsHex() ? static_cast<int>(m_hex.rowOf(static_cast<std::int64_t>(top)))
                             : static_cast<int>(m_layout.cellOf({top, false}).row));
    ensureCaretVisible();
    viewport()->update();
    notifyTextReplaced(*this);
    reportCaret();
}

std::size_t RegionView::caretOffset() const {
    return showsHex() ? m_hexCaret : m_caret.caret().offset;
}

std::size_t RegionView::selectionStart() const {
    return showsHex() ? std::min(m_hexCaret, m_hexAnchor) : m_caret.selectionStart();
}

std::size_t RegionView::selectionEnd() const {
    return showsHex() ? std::max(m_hexCaret, m_hexAnchor) : m_caret.selectionEnd();
}

void RegionView::updateHexLayout() {
    const auto size = static_cast<std::int64_t>(bytes().size());
    m_hex =
        HexLayout(std::max(m_fileSize, m_fileOffset + size), m_fileOffset, size, widthInCells());
}

std::string RegionView::shownBytes(std::size_t from, std::size_t to) const {
    to = std::min(to, bytes().size());
    if (from >= to) {
        return {};
    }
    if (!m_reader) {
        return std::string(bytes().substr(from, to - from));
    }
    std::string out(to - from, '\0');
    const std::int64_t got = m_reader(static_cast<std::int64_t>(from), out.data(),
                                      static_cast<std::int64_t>(out.size()));
    out.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
    return out;
}

void RegionView::paintHex(QPainter& painter) {
    const std::int64_t firstRow = verticalScrollBar()->value();
    const std::int64_t lastRow = std::min(m_hex.rowCount(), firstRow + visibleRows() + 1);
    // The bytes of every row shown, in one read.
    const auto perRow = static_cast<std::size_t>(m_hex.bytesPerRow());
    const std::string raw = shownBytes(static_cast<std::size_t>(firstRow) * perRow,
                                       static_cast<std::size_t>(lastRow) * perRow);
    for (std::int64_t row = firstRow; row < lastRow; ++row) {
        const std::size_t from =
            std::min(static_cast<std::size_t>(row - firstRow) * perRow, raw.size());
        paintHexRow(painter, row, static_cast<int>(row - firstRow) * m_glyphs.rowHeight(),
                    std::string_view(raw).substr(from, perRow));
    }
}

QString RegionView::hexRowText(std::int64_t row) const {
    const auto perRow = static_cast<std::size_t>(m_hex.bytesPerRow());
    const std::string raw = shownBytes(static_cast<std::size_t>(row) * perRow,
                                       static_cast<std::size_t>(row + 1) * perRow);
    const std::u32string cells = m_hex.rowCells(row, raw, bytes(), m_layout.decoder());
    return QString::fromUcs4(cells.data(), static_cast<qsizetype>(cells.size()));
}

QRect RegionView::hexCellRect(std::int64_t row, int cell) const {
    const qreal cw = m_glyphs.cellWidth();
    const auto top = static_cast<int>(row - verticalScrollBar()->value()) * m_glyphs.rowHeight();
    return QRectF(LeftMargin + cell * cw, top, cw, m_glyphs.rowHeight()).toAlignedRect();
}

std::pair<std::int64_t, int> RegionView::hexCellAt(QPointF point) const {
    const auto row = static_cast<std::int64_t>(std::floor(point.y() / m_glyphs.rowHeight())) +
                     verticalScrollBar()->value();
    const auto cell = static_cast<int>(
        std::max(0.0, std::floor((point.x() - LeftMargin) / m_glyphs.cellWidth())));
    return {std::clamp<std::int64_t>(row, 0, m_hex.rowCount() - 1), cell};
}

void RegionView::paintHexRow(QPainter& painter, std::int64_t row, int y,
                             std::string_view rowBytes) {
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QPalette& pal = palette();
    const auto rowStart = static_cast<std::size_t>(row * m_hex.bytesPerRow());
    const auto count = static_cast<int>(rowBytes.size());
    // The row's cells as the reader sees them: the offset, the pairs, the characters.
    const std::u32string cells = m_hex.rowCells(row, rowBytes, bytes(), m_layout.decoder());

    const qreal cw = m_glyphs.cellWidth();
    m_rowGlyphs.clear();
    m_rowPositions.clear();
    std::vector<LooseGlyphs> loose;
    for (std::size_t column = 0; column < cells.size(); ++column) {
        const char32_t code = cells[column];
        if (code == U' ') {
            continue;
        }
        if (const std::uint32_t glyph = m_glyphs.gridGlyph(code); glyph != 0) {
            m_rowGlyphs.push_back(glyph - 1);
            m_rowPositions.push_back(QPointF(static_cast<qreal>(column) * cw, 0));
        } else {
            loose.push_back({static_cast<std::uint32_t>(column), m_glyphs.offGrid(code)});
        }
    }
    auto drawGlyphs = [&] { drawRowGlyphs(painter, y, loose); };

    // The selected bytes of this row, marked in both parts.
    const std::size_t selFrom = std::max(selectionStart(), rowStart);
    const std::size_t selTo = std::min(selectionEnd(), rowStart + static_cast<std::size_t>(count));
    QRegion selected;
    if (selFrom < selTo) {
        const auto a = static_cast<int>(selFrom - rowStart);
        const auto b = static_cast<int>(selTo - rowStart);
        const auto cellsRect = [&](int from, int to) {
            return QRectF(LeftMargin + from * cw, y, (to - from) * cw, m_glyphs.rowHeight())
                .toAlignedRect();
        };
        selected += cellsRect(m_hex.hexColumn(a), m_hex.hexColumn(b - 1) + 2);
        selected += cellsRect(m_hex.charColumn(a), m_hex.charColumn(b));
        for (const QRect& rect : selected) {
            painter.fillRect(rect, pal.color(group, QPalette::Highlight));
        }
    }
    painter.setPen(pal.color(group, QPalette::Text));
    drawGlyphs();
    if (!selected.isEmpty()) {
        painter.save();
        painter.setClipRegion(selected);
        painter.setPen(pal.color(group, QPalette::HighlightedText));
        drawGlyphs();
        painter.restore();
    }
    if (hasFocus() && m_hex.rowOf(static_cast<std::int64_t>(m_hexCaret)) == row) {
        const int column = m_hex.columnOf(static_cast<std::int64_t>(m_hexCaret));
        for (const int cell : {m_hex.hexColumn(column), m_hex.charColumn(column)}) {
            painter.fillRect(QRectF(LeftMargin + cell * cw, y, 1, m_glyphs.rowHeight()),
                             pal.color(group, QPalette::Text));
        }
    }
}

void RegionView::runHexKey(const ViewKey& key) {
    const int page = visibleRows();
    if (key.move == CaretMove::NextPage) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
    } else if (key.move == CaretMove::PreviousPage) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
    }
    const std::int64_t to =
        hexCaretMoved(static_cast<std::int64_t>(m_hexCaret), key.move, key.select,
                      m_hex.bytesPerRow(), static_cast<std::int64_t>(bytes().size()), page);
    placeHexCaret(static_cast<std::size_t>(to), key.select);
    if (key.select) {
        publishSelection();
    }
}

std::size_t RegionView::hexByteAtPoint(QPointF point) const {
    const auto [row, cell] = hexCellAt(point);
    return static_cast<std::size_t>(m_hex.byteAtCell(row, cell));
}

void RegionView::placeHexCaret(std::size_t at, bool select) {
    m_hexCaret = std::min(at, bytes().size());
    if (!select) {
        m_hexAnchor = m_hexCaret;
    }
    caretMoved();
}

void RegionView::pressHex(QPointF point, bool select) {
    if (select) {
        m_hexPressed = m_hexAnchor;
        dragHex(point);
        return;
    }
    m_hexPressed = hexByteAtPoint(point);
    placeHexCaret(m_hexPressed, false);
}

void RegionView::dragHex(QPointF point) {
    // A drag selects every byte it passes over, the one it started on included, in either
    // direction.
    const std::size_t size = bytes().size();
    const std::size_t at = hexByteAtPoint(point);
    if (at >= m_hexPressed) {
        m_hexAnchor = m_hexPressed;
        m_hexCaret = std::min(at + 1, size);
    } else {
        m_hexAnchor = std::min(m_hexPressed + 1, size);
        m_hexCaret = at;
    }
    caretMoved();
}

}  // namespace tarvel
