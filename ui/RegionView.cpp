/*
 * Ties the shown bytes, the caret, the scroll bars and the painters together. A change of text
 * runs through the layout, the caret, the generation count and the scroll bars, in that order, and
 * ends with a repaint and the notices to screen readers and listeners. Keys, the mouse and drops
 * go to their controllers, while moves of the caret made through this class end in caretMoved,
 * apart from selectAll. The scroll bar's value is the number of the top row, which painting and
 * hit testing both start from.
 */
#include "RegionView.h"

#include "RegionViewAccessible.h"
#include "text/HexCaret.h"
#include "text/SelectionText.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tarvel {

RegionView::RegionView(QWidget* parent) : QAbstractScrollArea(parent) {
    installRegionViewAccessibility();
    setFont(m_glyphs.font());
    viewport()->setFont(m_glyphs.font());
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent fills the background itself, so Qt need not do it first.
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
    m_highlights.clear();
    updateHexLayout();
    m_mouse.cancelDrag();
    // Must go up before notifyTextReplaced: the accessible side compares this number to learn that
    // its character offsets are stale, and would otherwise map the caret through the old text.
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
    // Also true when all rows fit. With top 90, 10 visible rows and 100 in all, the end is shown;
    // if the text grows to 120 rows, the bar moves on to 110.
    const bool lastRowShown = top + visibleRows() >= rowCount();
    // Taken before setText, after which the layout's text is already the new one.
    const std::size_t oldSize = m_layout.text().size();
    m_layout.setText(bytes);
    // The byte view's caret stands between bytes, not characters.
    if (showsHex()) {
        m_selection.keepOnChangedText(oldSize, bytes.size());
    } else {
        m_caret.keepOnChangedText(oldSize);
    }
    updateHexLayout();
    ++m_generation;
    updateScrollBars();
    // The range has to be updated by now, since setValue stops at the current maximum and would
    // not reach the new last row.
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
        // The rows and the caret between bytes stay as they are; only the characters' part is
        // drawn anew.
        m_layout.setEncoding(encoding);
        // Counted although no row moves: the character offsets kept for screen readers depend on
        // the encoding.
        ++m_generation;
        viewport()->update();
        notifyTextReplaced(*this);
        return;
    }
    // Another decoding can wrap the text into other rows, so the place is remembered as a byte,
    // which means the same before and after.
    const std::size_t top = topByte();
    m_layout.setEncoding(encoding);
    m_caret.snapToCharacters();
    ++m_generation;
    updateScrollBars();
    scrollToByte(top);
    viewport()->update();
    notifyTextReplaced(*this);
    reportCaret();
}

void RegionView::setHighlights(HighlightKind kind, std::vector<ByteSpan> ranges) {
    m_highlights.set(kind, std::move(ranges));
    // Highlights change neither the text nor the caret, so a repaint is enough and the generation
    // stays.
    viewport()->update();
}

QString RegionView::decodedText(std::size_t from, std::size_t to) const {
    return QString::fromStdU16String(selectionText(m_layout.text(), m_layout.decoder(), from, to));
}

QString RegionView::selectedText() const {
    if (showsHex()) {
        return QString::fromStdString(hexPairs(m_shown.read(selectionStart(), selectionEnd())));
    }
    return decodedText(selectionStart(), selectionEnd());
}

// Does the work of caretMoved except for scrolling, so that selecting everything leaves the rows
// in view where they are.
void RegionView::selectAll() {
    m_caret.selectAll();
    viewport()->update();
    notifyCaretMoved(*this);
    reportCaret();
    m_clipboard.publishSelection();
}

QPoint RegionView::caretCell() const {
    if (showsHex()) {
        const auto at = static_cast<std::int64_t>(caretOffset());
        // Here x counts bytes within the row, not character cells; cellRect gets from such a
        // column to the digits through hexColumn.
        return {m_hex.columnOf(at), static_cast<int>(m_hex.rowOf(at))};
    }
    const TextCell cell = m_caret.caretCell();
    return {static_cast<int>(cell.column), static_cast<int>(cell.row)};
}

void RegionView::placeCaret(TextPlace place, bool select) {
    // The size itself is allowed: it is the place after the last byte.
    place.offset = std::min(place.offset, bytes().size());
    m_caret.placeCaret(place, select);
    caretMoved();
}

void RegionView::selectBytes(std::size_t from, std::size_t to) {
    m_caret.select(from, to);
    caretMoved();
}

// A page move scrolls first, so the caret keeps its height in the window. With 20 visible rows,
// top 40 and the caret in row 45, the next page gives top 60 and row 65; without the scroll,
// ensureCaretVisible would stop at top 46, with the caret at the bottom edge.
void RegionView::stepCaret(CaretMove move, bool select) {
    const int page = visibleRows();
    if (move == CaretMove::NextPage) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
    } else if (move == CaretMove::PreviousPage) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
    }
    if (showsHex()) {
        const std::int64_t to =
            hexCaretMoved(static_cast<std::int64_t>(caretOffset()), move, select,
                          m_hex.bytesPerRow(), static_cast<std::int64_t>(bytes().size()), page);
        m_caret.placeCaret({static_cast<std::size_t>(to), false}, select);
    } else {
        m_caret.move(move, select, static_cast<std::uint32_t>(page));
    }
    caretMoved();
}

QRect RegionView::cellRect(std::size_t offset) const {
    if (showsHex()) {
        const auto at = static_cast<std::int64_t>(offset);
        const int digit = m_hex.hexColumn(m_hex.columnOf(at));
        return hexCellRect(m_hex.rowOf(at), digit).united(hexCellRect(m_hex.rowOf(at), digit + 1));
    }
    const TextCell cell = m_layout.cellOf({offset, false});
    return hexCellRect(cell.row, static_cast<int>(cell.column));
}

TextPlace RegionView::placeAtPoint(QPointF point) const {
    // Floor, not truncation, so that a point just above the viewport belongs to the row before the
    // top one: y = -5 with rows 20 high gives -1, where truncation would give 0.
    const auto row = static_cast<std::int64_t>(std::floor(point.y() / m_glyphs.rowHeight())) +
                     verticalScrollBar()->value();
    // Points above or below the text count as its first or last row. The clamp needs an upper
    // bound of at least 0, so the layout must have at least one row.
    const auto clamped = static_cast<std::uint32_t>(
        std::clamp<std::int64_t>(row, 0, std::int64_t{m_layout.rowCount()} - 1));
    return m_layout.placeAt(clamped, (point.x() - ViewPainter::LeftMargin) / m_glyphs.cellWidth());
}

const ViewPainter& RegionView::painter() const {
    // The cast gives both branches the common base type, which the conditional operator needs for
    // two sibling classes.
    return showsHex() ? static_cast<const ViewPainter&>(m_hexPainter) : m_textPainter;
}

ViewPainter& RegionView::painter() {
    return showsHex() ? static_cast<ViewPainter&>(m_hexPainter) : m_textPainter;
}

int RegionView::visibleRows() const {
    // Counts whole rows only: 205 pixels with rows 20 high make 10. At least 1, so that a page
    // move still advances in a very low window.
    return std::max(1, viewport()->height() / m_glyphs.rowHeight());
}

int RegionView::widthInCells() const {
    // The wrap width leaves room for the vertical scroll bar whether it shows or not, so that
    // its coming and going cannot re-wrap the text and flip it back.
    const int width = maximumViewportSize().width() - verticalScrollBar()->sizeHint().width();
    // The margin is taken off both sides and a partial cell dropped; at least one column is left
    // however narrow the view gets.
    return static_cast<int>(
        std::max(1.0, std::floor((width - 2 * ViewPainter::LeftMargin) / m_glyphs.cellWidth())));
}

void RegionView::updateLayout() {
    const auto columns = static_cast<std::uint32_t>(widthInCells());
    if (showsHex()) {
        updateHexLayout();
        // The text layout follows the width in the byte view too, so its wrapping is up to date
        // when text is shown again.
        m_layout.setColumns(columns);
        updateScrollBars();
    } else if (columns != m_layout.columns()) {
        // Wrapping anew renumbers the rows, so the top is kept as a byte and looked up again once
        // the scroll range fits the new rows. A change of height alone skips this and only adjusts
        // the range.
        const std::size_t top = topByte();
        m_layout.setColumns(columns);
        updateScrollBars();
        scrollToByte(top);
    } else {
        updateScrollBars();
    }
}

void RegionView::updateScrollBars() {
    const int page = visibleRows();
    // The maximum puts the last row at the bottom edge: 100 rows with 20 visible give 0 to 80.
    // Text that fits gives 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, rowCount() - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    // Rows wrap at the view's width, so there is never anything to scroll sideways.
    horizontalScrollBar()->setRange(0, 0);
}

// Scrolls no further than needed: a caret above the view gets the top row, one below it the last
// whole row.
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
    // Scrolling comes before the notices, so a screen reader that then asks where the caret is
    // finds the rows in their final position.
    ensureCaretVisible();
    viewport()->update();
    notifyCaretMoved(*this);
    reportCaret();
}

void RegionView::reportCaret() {
    emit caretReport(static_cast<std::int64_t>(caretOffset()),
                     static_cast<std::int64_t>(selectionEnd() - selectionStart()));
}

void RegionView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    ViewPaintFrame frame;
    frame.focused = hasFocus();
    frame.group = frame.focused ? QPalette::Active : QPalette::Inactive;
    frame.palette = palette();
    painter.fillRect(viewport()->rect(), frame.palette.color(frame.group, QPalette::Base));
    painter.setFont(m_glyphs.font());
    // Cells are counted from the left, also on a desktop set to a right-to-left language.
    painter.setLayoutDirection(Qt::LeftToRight);
    frame.firstRow = verticalScrollBar()->value();
    // One row more than visibleRows counts, for the partly visible row at the bottom.
    frame.endRow = std::min<std::int64_t>(rowCount(), frame.firstRow + visibleRows() + 1);
    // The local QPainter hides the method of the same name, hence this->.
    this->painter().paint(painter, frame);
}

void RegionView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateLayout();
}

void RegionView::keyPressEvent(QKeyEvent* event) {
    if (m_keys.keyPress(*event)) {
        event->accept();
    } else {
        // An ignored key goes on to the parent widget, which can still act on it.
        event->ignore();
    }
}

void RegionView::mousePressEvent(QMouseEvent* event) {
    if (!m_mouse.press(*event)) {
        QAbstractScrollArea::mousePressEvent(event);
    }
}

void RegionView::mouseMoveEvent(QMouseEvent* event) {
    m_mouse.move(*event);
}

void RegionView::mouseReleaseEvent(QMouseEvent* event) {
    m_mouse.release(*event);
}

void RegionView::mouseDoubleClickEvent(QMouseEvent* event) {
    m_mouse.doubleClick(*event);
}

void RegionView::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createViewContextMenu(*this, m_menuCommands, this));
    // exec returns once the menu has closed, so the pointer can delete it here; each opening
    // builds a new one.
    menu->exec(event->globalPos());
}

void RegionView::setFileDrop(ViewFileDrop drop) {
    m_drops.setFileDrop(std::move(drop));
    // The scroll area passes this on to its viewport, which drags reach and which hands them to
    // the view's handlers.
    setAcceptDrops(m_drops.takesDrops());
}

void RegionView::dragEnterEvent(QDragEnterEvent* event) {
    m_drops.dragMove(*event);
}

void RegionView::dragMoveEvent(QDragMoveEvent* event) {
    m_drops.dragMove(*event);
}

void RegionView::dropEvent(QDropEvent* event) {
    m_drops.drop(*event);
}

void RegionView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The palette group depends on the focus, so the rows must be drawn again when it comes or
    // goes.
    viewport()->update();
}

void RegionView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    m_mouse.cancelDrag();
    viewport()->update();
}

void RegionView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // Rows are drawn from the scroll bar's value, so a repaint shows the new position and no
    // pixels need shifting.
    viewport()->update();
}

}  // namespace tarvel
