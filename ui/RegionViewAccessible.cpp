/*
 * Translates between the character offsets that screen readers use and the bytes that RegionView
 * works in. Requests arrive with character offsets, byteOf turns them into bytes for the view, and
 * characterAt turns the view's bytes back into answers. For text both go through a table of
 * offsets, rebuilt on demand when the view's generation has changed; for the byte view they are
 * computed from the row length. The caret and the selection stay in the view, and changes to them
 * go through placeCaret, which sends the notices back out through notifyCaretMoved.
 */
#include "RegionViewAccessible.h"

#include "RegionView.h"

#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace tarvel {

namespace {

QAccessibleInterface* createInterface(const QString& /*className*/, QObject* object) {
    if (auto* view = qobject_cast<RegionView*>(object)) {
        return new RegionViewAccessible(view);
    }
    // Null tells Qt that this factory does not handle the object, so it goes on to others.
    return nullptr;
}

int clampedInt(std::size_t value) {
    // Qt's accessibility offsets are int, so larger values stop at the largest int instead of
    // wrapping to negative ones.
    return static_cast<int>(std::min<std::size_t>(value, std::numeric_limits<int>::max()));
}

// In the byte view screen readers get the rows as they are shown, each a line of rowWidth()
// characters and a line break; a byte is the character of its first hexadecimal digit.
std::int64_t hexLineLength(const RegionView& view) {
    return view.hexLayout().rowWidth() + 1;
}

// Whole lines before the byte's row, plus the cell of its first digit. With lines of 77
// characters, a byte in row 1 whose first digit is in cell 14 is character 91.
int hexCharacterOf(const RegionView& view, std::size_t byte) {
    const HexLayout& rows = view.hexLayout();
    const auto at = static_cast<std::int64_t>(byte);
    return clampedInt(static_cast<std::size_t>(rows.rowOf(at) * hexLineLength(view) +
                                               rows.hexColumn(rows.columnOf(at))));
}

// The way back: with lines of 77, character 91 is row 1, cell 14. Negative characters count as 0;
// those past the end stay in the last row with a cell beyond its width, which byteAtCell has to
// turn into a byte.
std::size_t hexByteOf(const RegionView& view, int character) {
    const std::int64_t line = hexLineLength(view);
    const std::int64_t c = std::max(character, 0);
    const std::int64_t row = std::min(c / line, view.hexLayout().rowCount() - 1);
    return static_cast<std::size_t>(
        view.hexLayout().byteAtCell(row, static_cast<int>(c - row * line)));
}

}  // namespace

// The role describes a text field with a caret; state() adds that it is read-only.
RegionViewAccessible::RegionViewAccessible(RegionView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

void* RegionViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        // The cast matters: the text interface is a second base class at its own address within
        // the object, and a plain this converted to void* would point to the wrong part.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State RegionViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    state.editable = false;
    return state;
}

RegionView& RegionViewAccessible::view() const {
    return *static_cast<RegionView*>(widget());
}

const CharacterOffsets& RegionViewAccessible::offsets() const {
    // The first call always builds the table, because m_generation starts at the largest value
    // while the view counts from 0. Later calls reuse it until the text or the encoding changes.
    if (m_generation != view().textGeneration()) {
        m_generation = view().textGeneration();
        m_offsets.reset(view().bytes(), view().layout().decoder());
    }
    return m_offsets;
}

std::size_t RegionViewAccessible::byteOf(int character) const {
    if (view().viewMode() == ViewMode::Hex) {
        return hexByteOf(view(), character);
    }
    return offsets().byteOf(static_cast<std::size_t>(std::max(character, 0)));
}

int RegionViewAccessible::characterAt(std::size_t byteOffset) const {
    if (view().viewMode() == ViewMode::Hex) {
        return hexCharacterOf(view(), byteOffset);
    }
    return clampedInt(offsets().characterAt(byteOffset));
}

void RegionViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    // The view has one selection, so any other index, like no selection at all, yields the empty
    // range 0 to 0.
    const bool has = selectionIndex == 0 && view().hasSelection();
    *startOffset = has ? characterAt(view().selectionStart()) : 0;
    *endOffset = has ? characterAt(view().selectionEnd()) : 0;
}

int RegionViewAccessible::selectionCount() const {
    return view().hasSelection() ? 1 : 0;
}

void RegionViewAccessible::addSelection(int startOffset, int endOffset) {
    // With room for only one selection, adding one replaces the one before.
    setSelection(0, startOffset, endOffset);
}

void RegionViewAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        // Placing the caret where it already stands, without selecting, drops the selection and
        // moves nothing.
        view().placeCaret({view().caretOffset(), false}, false);
    }
}

void RegionViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        // The first call sets the anchor, the second extends from it, so the caret ends at
        // endOffset, even when that lies before startOffset.
        view().placeCaret({byteOf(startOffset), false}, false);
        view().placeCaret({byteOf(endOffset), false}, true);
    }
}

int RegionViewAccessible::cursorPosition() const {
    return characterAt(view().caretOffset());
}

void RegionViewAccessible::setCursorPosition(int position) {
    view().placeCaret({byteOf(position), false}, false);
}

QString RegionViewAccessible::text(int startOffset, int endOffset) const {
    if (view().viewMode() == ViewMode::Hex) {
        const std::int64_t line = hexLineLength(view());
        const std::int64_t from = std::clamp(startOffset, 0, characterCount());
        const std::int64_t to = std::clamp(endOffset, 0, characterCount());
        QString rows;
        // Builds only the rows that the range touches and then cuts it out of them. With lines of
        // 77, characters 80 to 160 need rows 1 and 2; these begin at character 77, so the cut
        // starts at 3 and takes 80. A reversed range gives an empty string.
        for (std::int64_t row = from / line; row * line < to; ++row) {
            rows += view().hexRowText(row) + QLatin1Char('\n');
        }
        const std::int64_t first = from / line * line;
        return rows.mid(static_cast<qsizetype>(from - first),
                        static_cast<qsizetype>(std::max<std::int64_t>(to - from, 0)));
    }
    // Decoded text has each line break as one "\n", which agrees with offsets that count CRLF as
    // one character.
    return view().decodedText(byteOf(startOffset), byteOf(endOffset));
}

int RegionViewAccessible::characterCount() const {
    if (view().viewMode() == ViewMode::Hex) {
        // Each row counts its line break, the last one included, just as text() appends it.
        return clampedInt(
            static_cast<std::size_t>(view().hexLayout().rowCount() * hexLineLength(view())));
    }
    return clampedInt(offsets().count());
}

QRect RegionViewAccessible::characterRect(int offset) const {
    const std::int64_t line = hexLineLength(view());
    const QRect local = view().viewMode() == ViewMode::Hex
                            ? view().hexCellRect(std::max(offset, 0) / line,
                                                 static_cast<int>(std::max(offset, 0) % line))
                            : view().cellRect(byteOf(offset));
    // Accessibility works in screen coordinates, the view in those of its viewport.
    return local.translated(view().viewport()->mapToGlobal(QPoint(0, 0)));
}

int RegionViewAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view().viewport()->mapFromGlobal(point);
    if (!view().viewport()->rect().contains(local)) {
        return -1;
    }
    if (view().viewMode() == ViewMode::Hex) {
        const auto [row, cell] = view().hexCellAt(local);
        // A point to the right of the row counts as its line break, at index rowWidth(); without
        // the limit it would run into the next row's characters.
        return clampedInt(static_cast<std::size_t>(
            row * hexLineLength(view()) + std::min<std::int64_t>(cell, hexLineLength(view()) - 1)));
    }
    return characterAt(view().placeAtPoint(local).offset);
}

void RegionViewAccessible::scrollToSubstring(int startIndex, int /*endIndex*/) {
    const auto row =
        static_cast<int>(view().viewMode() == ViewMode::Hex
                             ? std::max(startIndex, 0) / hexLineLength(view())
                             : view().layout().cellOf({byteOf(startIndex), false}).row);
    QScrollBar* bar = view().verticalScrollBar();
    // Nothing scrolls while the row is within the page shown; otherwise it becomes the top row.
    // With top 40 and a page of 20, row 59 stays put and row 60 scrolls.
    if (row < bar->value() || row >= bar->value() + bar->pageStep()) {
        bar->setValue(row);
    }
}

QString RegionViewAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const {
    // One plain font throughout: the whole text is one run without attributes.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void installRegionViewAccessibility() {
    // A local static is initialised once, so further views do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    (void)installed;
}

void notifyCaretMoved(RegionView& view) {
    // Without a listener this returns early, which also avoids counting the characters of the
    // whole text for every new text.
    if (!QAccessible::isActive()) {
        return;
    }
    // The cast relies on createInterface having made the interface, and so on the factory that the
    // view's constructor installs.
    auto* iface = static_cast<RegionViewAccessible*>(QAccessible::queryAccessibleInterface(&view));
    QAccessibleTextCursorEvent moved(&view, iface->characterAt(view.caretOffset()));
    QAccessible::updateAccessibility(&moved);
    // Sent without a selection too: equal start and end tell the reader that an earlier one is
    // gone.
    QAccessibleTextSelectionEvent selected(&view, iface->characterAt(view.selectionStart()),
                                           iface->characterAt(view.selectionEnd()));
    QAccessible::updateAccessibility(&selected);
}

void notifyTextReplaced(RegionView& view) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent changed(&view, QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&changed);
    // The caret's character offset can change with the text even if its byte does not, so it is
    // announced again.
    notifyCaretMoved(view);
}

}  // namespace tarvel
