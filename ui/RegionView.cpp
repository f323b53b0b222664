#include "RegionView.h"

#include "DroppedFile.h"
#include "RegionViewAccessible.h"
#include "ViewContextMenu.h"
#include "ViewKeyMap.h"
#include "text/HexLayout.h"
#include "text/SelectionText.h"
#include "text/WordSelection.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvel {

namespace {

// The zero-width characters that join the character `c` at `pos`, as many as are drawn.
QString marksOf(std::string_view text, std::size_t pos, const DecodedChar& c) {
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

void toPrimarySelection(const QString& text) {
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection()) {
        clipboard->setText(text, QClipboard::Selection);
    }
}

}  // namespace

RegionView::RegionView(QWidget* parent)
    : QAbstractScrollArea(parent), m_selectionSink(toPrimarySelection) {
    installRegionViewAccessibility();
    setFont(m_glyphs.font());
    viewport()->setFont(m_glyphs.font());
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    updateLayout();
}

RegionView::~RegionView() = default;

void RegionView::setBytes(std::string_view bytes) {
    m_layout.setText(bytes);
    m_caret.reset();
    m_hexCaret = 0;
    m_hexAnchor = 0;
    updateHexLayout();
    m_dragging = false;
    ++m_generation;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    notifyTextReplaced(*this);
    reportCaret();
}

void RegionView::followBytes(std::string_view bytes) {
    // Only what the view already holds is asked before the new text is taken in: the old bytes
    // may have been overwritten by the new ones already. The rows above the change stay as they
    // were, so the top row keeps its number; nothing here walks the text again.
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const bool lastRowShown = top + visibleRows() >= rowCount();
    const std::size_t oldSize = m_layout.text().size();
    m_layout.setText(bytes);
    m_caret.keepOnChangedText(oldSize);
    const bool hexCaretAtEnd = m_hexCaret == oldSize && m_hexAnchor == oldSize;
    m_hexCaret = hexCaretAtEnd ? bytes.size() : std::min(m_hexCaret, bytes.size());
    m_hexAnchor = hexCaretAtEnd ? bytes.size() : std::min(m_hexAnchor, bytes.size());
    updateHexLayout();
    ++m_generation;
    updateScrollBars();
    bar->setValue(lastRowShown ? bar->maximum() : top);
    viewport()->update();
    notifyTextReplaced(*this);
    reportCaret();
}

void RegionView::setEncoding(TextEncoding encoding) {
    if (encoding == this->encoding()) {
        return;
    }
    if (showsHex()) {
        // The rows stay as they are; only the characters' part is drawn anew.
        m_layout.setEncoding(encoding);
        m_caret.snapToCharacters();
        ++m_generation;
        viewport()->update();
        notifyTextReplaced(*this);
        return;
    }
    const std::size_t top =
        m_layout.row(static_cast<std::uint32_t>(verticalScrollBar()->value())).start;
    m_layout.setEncoding(encoding);
    m_caret.snapToCharacters();
    ++m_generation;
    updateScrollBars();
    verticalScrollBar()->setValue(static_cast<int>(m_layout.cellOf({top, false}).row));
    viewport()->update();
    notifyTextReplaced(*this);
    reportCaret();
}

QString RegionView::decodedText(std::size_t from, std::size_t to) const {
    return QString::fromStdU16String(selectionText(m_layout.text(), m_layout.decoder(), from, to));
}

QString RegionView::selectedText() const {
    if (showsHex()) {
        return QString::fromStdString(hexPairs(shownBytes(selectionStart(), selectionEnd())));
    }
    return decodedText(m_caret.selectionStart(), m_caret.selectionEnd());
}

void RegionView::copy() const {
    if (hasSelection()) {
        QApplication::clipboard()->setText(selectedText());
    }
}

void RegionView::copyAsText() const {
    if (hasSelection()) {
        QApplication::clipboard()->setText(decodedText(selectionStart(), selectionEnd()));
    }
}

void RegionView::selectAll() {
    m_caret.selectAll();
    m_hexAnchor = 0;
    m_hexCaret = bytes().size();
    viewport()->update();
    notifyCaretMoved(*this);
    reportCaret();
    publishSelection();
}

QPoint RegionView::caretCell() const {
    if (showsHex()) {
        return {m_hex.columnOf(static_cast<std::int64_t>(m_hexCaret)),
                static_cast<int>(m_hex.rowOf(static_cast<std::int64_t>(m_hexCaret)))};
    }
    const TextCell cell = m_caret.caretCell();
    return {static_cast<int>(cell.column), static_cast<int>(cell.row)};
}

void RegionView::placeCaret(TextPlace place, bool select) {
    if (showsHex()) {
        placeHexCaret(place.offset, select);
        return;
    }
    m_caret.placeCaret(place, select);
    caretMoved();
}

QRect RegionView::cellRect(std::size_t offset) const {
    if (showsHex()) {
        // The byte's two digits.
        const auto at = static_cast<std::int64_t>(offset);
        const int digit = m_hex.hexColumn(m_hex.columnOf(at));
        return hexCellRect(m_hex.rowOf(at), digit).united(hexCellRect(m_hex.rowOf(at), digit + 1));
    }
    const TextCell cell = m_layout.cellOf({offset, false});
    const qreal cw = m_glyphs.cellWidth();
    const int top =
        (static_cast<int>(cell.row) - verticalScrollBar()->value()) * m_glyphs.rowHeight();
    return QRectF(LeftMargin + cell.column * cw, top, cw, m_glyphs.rowHeight()).toAlignedRect();
}

TextPlace RegionView::placeAtPoint(QPointF point) const {
    const auto row = static_cast<std::int64_t>(std::floor(point.y() / m_glyphs.rowHeight())) +
                     verticalScrollBar()->value();
    const auto clamped = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(row, 0, std::int64_t{m_layout.rowCount()} - 1));
    return m_layout.placeAt(clamped, (point.x() - LeftMargin) / m_glyphs.cellWidth());
}

int RegionView::visibleRows() const {
    return std::max(1, viewport()->height() / m_glyphs.rowHeight());
}

int RegionView::rowCount() const {
    return static_cast<int>(showsHex() ? m_hex.rowCount() : m_layout.rowCount());
}

int RegionView::widthInCells() const {
    // The wrap width leaves room for the vertical scroll bar whether it shows or not, so that
    // its coming and going cannot re-wrap the text and flip it back.
    const int width = maximumViewportSize().width() - verticalScrollBar()->sizeHint().width();
    return static_cast<int>(
        std::max(1.0, std::floor((width - 2 * LeftMargin) / m_glyphs.cellWidth())));
}

void RegionView::updateLayout() {
    const auto columns = static_cast<std::uint32_t>(widthInCells());
    if (showsHex()) {
        updateHexLayout();
        m_layout.setColumns(columns);
        updateScrollBars();
    } else if (columns != m_layout.columns()) {
        const std::size_t top =
            m_layout.row(static_cast<std::uint32_t>(verticalScrollBar()->value())).start;
        m_layout.setColumns(columns);
        updateScrollBars();
        verticalScrollBar()->setValue(static_cast<int>(m_layout.cellOf({top, false}).row));
    } else {
        updateScrollBars();
    }
}

void RegionView::updateScrollBars() {
    const int page = visibleRows();
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    // Rows wrap at the view's width, so there is never anything to scroll sideways.
    horizontalScrollBar()->setRange(0, 0);
}

void RegionView::ensureCaretVisible() {
    const int row = caretCell().y();
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value()) {
        bar->setValue(row);
    } else if (row >= bar->value() + visibleRows()) {
        bar->setValue(row - visibleRows() + 1);
    }
}

void RegionView::caretMoved() {
    ensureCaretVisible();
    viewport()->update();
    notifyCaretMoved(*this);
    reportCaret();
}

void RegionView::reportCaret() {
    emit caretReport(static_cast<std::int64_t>(caretOffset()),
                     static_cast<std::int64_t>(selectionEnd() - selectionStart()));
}

void RegionView::publishSelection() {
    if (hasSelection() && m_selectionSink) {
        m_selectionSink(selectedText());
    }
}

void RegionView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    painter.fillRect(viewport()->rect(), palette().color(group, QPalette::Base));
    painter.setFont(m_glyphs.font());
    painter.setLayoutDirection(Qt::LeftToRight);
    if (showsHex()) {
        paintHex(painter);
        return;
    }

    const TextCell caret = m_caret.caretCell();
    const auto firstRow = static_cast<std::uint32_t>(verticalScrollBar()->value());
    const std::uint32_t lastRow = std::min<std::uint32_t>(
        m_layout.rowCount(), firstRow + static_cast<std::uint32_t>(visibleRows()) + 1);
    if (firstRow >= lastRow) {
        return;
    }
    TextRow row = m_layout.row(firstRow);
    do {
        paintRow(painter, row, static_cast<int>(row.row - firstRow) * m_glyphs.rowHeight(), caret);
    } while (row.row + 1 < lastRow && m_layout.next(row));
}

void RegionView::paintRow(QPainter& painter, const TextRow& row, int y, const TextCell& caret) {
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QPalette& pal = palette();
    const std::string_view text = m_layout.text();
    const TextDecoder& decoder = m_layout.decoder();
    const std::size_t selStart = m_caret.selectionStart();
    const std::size_t selEnd = m_caret.selectionEnd();
    const std::size_t selHere = std::max(selStart, row.start);
    const std::size_t selHereEnd = std::min(selEnd, row.end);
    const bool selInRow = selHere < selHereEnd;

    // The glyphs on the grid go into one run, each at its cell; any other glyph (a control
    // picture or a wide character from a fallback font, a character with combining marks) is
    // drawn by itself at its cell so that the columns stay in line.
    std::vector<LooseGlyphs> loose;
    const qreal cw = m_glyphs.cellWidth();
    m_rowGlyphs.clear();
    m_rowPositions.clear();
    std::uint32_t column = 0;
    std::uint32_t selFrom = 0;
    std::uint32_t selTo = 0;
    for (std::size_t pos = row.start; pos < row.end;) {
        const DecodedChar c = decoder.decode(text, pos);
        const std::uint32_t w = m_layout.cellsAt(c, column);
        if (selInRow && pos == selHere) {
            selFrom = column;
        }
        if (c.marks > 0) {
            loose.push_back({column, m_glyphs.joined(c.code, marksOf(text, pos, c))});
        } else if (c.code != U'\t') {
            const std::uint32_t glyph = c.cells == 1 ? m_glyphs.gridGlyph(c.code) : 0;
            if (glyph == 0) {
                loose.push_back({column, m_glyphs.offGrid(c.code)});
            } else if (c.code != U' ') {
                m_rowGlyphs.push_back(glyph - 1);
                m_rowPositions.push_back(QPointF(column * cw, 0));
            }
        }
        pos += c.bytes;
        column += w;
        if (selInRow && pos == selHereEnd) {
            selTo = column;
        }
    }
    // A selection running on past the end of a line also covers its line break.
    const LineIndex& lines = m_layout.lines();
    if (!row.wraps() && row.line.index + 1 < lines.lineCount() && selStart <= row.end &&
        selEnd >= lines.nextStart(row.line) && selEnd > selStart) {
        if (!selInRow) {
            selFrom = column;
        }
        selTo = column + 1;
    }

    auto drawGlyphs = [&] { drawRowGlyphs(painter, y, loose); };
    const QRectF selRect(LeftMargin + selFrom * cw, y, (selTo - selFrom) * cw,
                         m_glyphs.rowHeight());
    if (selTo > selFrom) {
        painter.fillRect(selRect, pal.color(group, QPalette::Highlight));
    }
    painter.setPen(pal.color(group, QPalette::Text));
    drawGlyphs();
    if (selTo > selFrom) {
        painter.save();
        painter.setClipRect(selRect);
        painter.setPen(pal.color(group, QPalette::HighlightedText));
        drawGlyphs();
        painter.restore();
    }
    if (hasFocus() && caret.row == row.row) {
        painter.fillRect(QRectF(LeftMargin + caret.column * cw, y, 1, m_glyphs.rowHeight()),
                         pal.color(group, QPalette::Text));
    }
}

void RegionView::drawRowGlyphs(QPainter& painter, int y,
                               const std::vector<LooseGlyphs>& loose) const {
    const qreal baseline = y + m_glyphs.ascent();
    if (!m_rowGlyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(m_glyphs.rawFont());
        run.setGlyphIndexes(m_rowGlyphs);
        run.setPositions(m_rowPositions);
        painter.drawGlyphRun(QPointF(LeftMargin, baseline), run);
    }
    for (const LooseGlyphs& glyph : loose) {
        for (const QGlyphRun& glyphs : glyph.runs) {
            painter.drawGlyphRun(
                QPointF(LeftMargin + glyph.column * m_glyphs.cellWidth(), baseline), glyphs);
        }
    }
}

void RegionView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateLayout();
}

void RegionView::keyPressEvent(QKeyEvent* event) {
    const std::optional<ViewKey> key = viewKeyFor(*event);
    if (!key) {
        // Tab and every other key are left to the window: the view is read-only.
        event->ignore();
        return;
    }
    runKey(*key);
    event->accept();
}

void RegionView::runKey(const ViewKey& key) {
    switch (key.command) {
        case ViewKey::Command::SelectAll:
            selectAll();
            return;
        case ViewKey::Command::Copy:
            copy();
            return;
        case ViewKey::Command::Move:
            break;
    }
    if (showsHex()) {
        runHexKey(key);
        return;
    }
    const int page = visibleRows();
    if (key.move == CaretMove::NextPage) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
    } else if (key.move == CaretMove::PreviousPage) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
    }
    m_caret.move(key.move, key.select, static_cast<std::uint32_t>(page));
    caretMoved();
    if (key.select) {
        publishSelection();
    }
}

void RegionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    const bool select = event->modifiers().testFlag(Qt::ShiftModifier);
    if (showsHex()) {
        pressHex(event->position(), select);
        return;
    }
    placeCaret(placeAtPoint(event->position()), select);
}

void RegionView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !event->buttons().testFlag(Qt::LeftButton)) {
        m_dragging = false;
        return;
    }
    if (showsHex()) {
        dragHex(event->position());
        return;
    }
    placeCaret(placeAtPoint(event->position()), true);
}

void RegionView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        publishSelection();
    }
}

void RegionView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || showsHex()) {
        return;
    }
    const ByteSpan word = wordAt(m_layout, placeAtPoint(event->position()).offset);
    m_caret.select(word.from, word.to);
    caretMoved();
    publishSelection();
}

void RegionView::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createViewContextMenu(*this, m_menuCommands, this));
    menu->exec(event->globalPos());
}

void RegionView::setFileDrop(ViewFileDrop drop) {
    m_fileDrop = std::move(drop);
    // The scroll area passes this on to its viewport, which drags reach and which hands them to
    // the view's handlers.
    setAcceptDrops(static_cast<bool>(m_fileDrop.open));
}

std::optional<std::pair<std::string, Qt::DropAction>> RegionView::fileDropOf(
    const QDropEvent& event) const {
    if (!m_fileDrop.open || (m_fileDrop.accepting && !m_fileDrop.accepting()) ||
        event.mimeData() == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> name = firstLocalFile(*event.mimeData());
    const std::optional<Qt::DropAction> action = harmlessDropAction(event.possibleActions());
    if (!name || !action) {
        return std::nullopt;
    }
    return std::pair{std::move(*name), *action};
}

void RegionView::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void RegionView::dragMoveEvent(QDragMoveEvent* event) {
    if (const auto drop = fileDropOf(*event)) {
        event->setDropAction(drop->second);
        event->accept();
    } else {
        event->ignore();
    }
}

void RegionView::dropEvent(QDropEvent* event) {
    const auto drop = fileDropOf(*event);
    if (!drop) {
        event->ignore();
        return;
    }
    event->setDropAction(drop->second);
    event->accept();
    m_fileDrop.open(drop->first);
}

void RegionView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void RegionView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    m_dragging = false;
    viewport()->update();
}

void RegionView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
}

}  // namespace tarvel
