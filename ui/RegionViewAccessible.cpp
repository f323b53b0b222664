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
    return nullptr;
}

int clampedInt(std::size_t value) {
    return static_cast<int>(std::min<std::size_t>(value, std::numeric_limits<int>::max()));
}

}  // namespace

RegionViewAccessible::RegionViewAccessible(RegionView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

void* RegionViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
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
    if (m_generation != view().textGeneration()) {
        m_generation = view().textGeneration();
        m_offsets.reset(view().bytes(), view().layout().decoder());
    }
    return m_offsets;
}

std::size_t RegionViewAccessible::byteOf(int character) const {
    return offsets().byteOf(static_cast<std::size_t>(std::max(character, 0)));
}

int RegionViewAccessible::characterAt(std::size_t byteOffset) const {
    return clampedInt(offsets().characterAt(byteOffset));
}

void RegionViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    const CaretModel& caret = view().caretModel();
    const bool has = selectionIndex == 0 && caret.hasSelection();
    *startOffset = has ? characterAt(caret.selectionStart()) : 0;
    *endOffset = has ? characterAt(caret.selectionEnd()) : 0;
}

int RegionViewAccessible::selectionCount() const {
    return view().caretModel().hasSelection() ? 1 : 0;
}

void RegionViewAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void RegionViewAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        view().placeCaret(view().caretModel().caret(), false);
    }
}

void RegionViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0) {
        view().placeCaret({byteOf(startOffset), false}, false);
        view().placeCaret({byteOf(endOffset), false}, true);
    }
}

int RegionViewAccessible::cursorPosition() const {
    return characterAt(view().caretModel().caret().offset);
}

void RegionViewAccessible::setCursorPosition(int position) {
    view().placeCaret({byteOf(position), false}, false);
}

QString RegionViewAccessible::text(int startOffset, int endOffset) const {
    return view().decodedText(byteOf(startOffset), byteOf(endOffset));
}

int RegionViewAccessible::characterCount() const {
    return clampedInt(offsets().count());
}

QRect RegionViewAccessible::characterRect(int offset) const {
    const QRect local = view().cellRect(byteOf(offset));
    return local.translated(view().viewport()->mapToGlobal(QPoint(0, 0)));
}

int RegionViewAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view().viewport()->mapFromGlobal(point);
    if (!view().viewport()->rect().contains(local)) {
        return -1;
    }
    return characterAt(view().placeAtPoint(local).offset);
}

void RegionViewAccessible::scrollToSubstring(int startIndex, int /*endIndex*/) {
    const TextCell cell = view().layout().cellOf({byteOf(startIndex), false});
    QScrollBar* bar = view().verticalScrollBar();
    if (static_cast<int>(cell.row) < bar->value() ||
        static_cast<int>(cell.row) >= bar->value() + bar->pageStep()) {
        bar->setValue(static_cast<int>(cell.row));
    }
}

QString RegionViewAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const {
    // One plain font throughout: the whole text is one run without attributes.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}

void installRegionViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    (void)installed;
}

void notifyCaretMoved(RegionView& view) {
    if (!QAccessible::isActive()) {
        return;
    }
    auto* iface = static_cast<RegionViewAccessible*>(QAccessible::queryAccessibleInterface(&view));
    const CaretModel& caret = view.caretModel();
    QAccessibleTextCursorEvent moved(&view, iface->characterAt(caret.caret().offset));
    QAccessible::updateAccessibility(&moved);
    QAccessibleTextSelectionEvent selected(&view, iface->characterAt(caret.selectionStart()),
                                           iface->characterAt(caret.selectionEnd()));
    QAccessible::updateAccessibility(&selected);
}

void notifyTextReplaced(RegionView& view) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleEvent changed(&view, QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&changed);
    notifyCaretMoved(view);
}

}  // namespace tarvel
