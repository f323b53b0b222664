#pragma once

#include <cstddef>

class QMouseEvent;

namespace tarvel {

class RegionView;

// The view's left mouse button: a press places the caret (with Shift it selects from the
// anchor), a drag selects, a release finishes the selection, a double click in the text selects
// a word. In the byte view a drag selects every byte it passes over, the one it started on
// included, in either direction.
class ViewMouseController {
public:
    explicit ViewMouseController(RegionView& view) : m_view(view) {}

    // Each says whether it took the event.
    bool press(const QMouseEvent& event);
    void move(const QMouseEvent& event);
    void release(const QMouseEvent& event);
    void doubleClick(const QMouseEvent& event);
    // Forgets a drag under way, as a new text, the other view or a lost focus do.
    void cancelDrag() { m_dragging = false; }

private:
    std::size_t byteAt(const QMouseEvent& event) const;
    void dragOverBytes(const QMouseEvent& event);

    RegionView& m_view;
    bool m_dragging = false;
    // The byte a press in the byte view started on.
    std::size_t m_pressedByte = 0;
};

}  // namespace tarvel
