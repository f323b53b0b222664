#pragma once

#include "text/CharacterOffsets.h"

#include <QAccessibleWidget>

#include <cstdint>

namespace tarvel {

class RegionView;

// What screen readers see of the view: a read-only multi-line text with its characters, caret
// and selection, offsets counted in characters (CRLF as one).
class RegionViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit RegionViewAccessible(RegionView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    using QAccessibleWidget::text;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    int characterAt(std::size_t byteOffset) const;

private:
    RegionView& view() const;
    const CharacterOffsets& offsets() const;
    std::size_t byteOf(int character) const;

    mutable CharacterOffsets m_offsets;
    mutable std::uint64_t m_generation = ~std::uint64_t{0};
};

// Makes Qt ask for RegionViewAccessible for every RegionView; once per process.
void installRegionViewAccessibility();
// Tell a listening screen reader that the caret or the selection moved, or the text changed.
void notifyCaretMoved(RegionView& view);
void notifyTextReplaced(RegionView& view);

}  // namespace tarvel
