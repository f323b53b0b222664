/*
 * Turns left-button events into caret places and selections, by a different rule in each view
 * mode: the text view works with places in the text, the byte view with whole bytes. A press opens
 * a drag, moves extend the selection while the button is held, and the release closes the drag and
 * publishes.
 */
#include "ViewMouseController.h"

#include "RegionView.h"
#include "text/WordSelection.h"

#include <QMouseEvent>

#include <algorithm>

namespace tarvel {

bool ViewMouseController::press(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton) {
        return false;
    }
    m_dragging = true;
    const bool select = event.modifiers().testFlag(Qt::ShiftModifier);
    if (m_view.viewMode() != ViewMode::Hex) {
        m_view.placeCaret(m_view.placeAtPoint(event.position()), select);
    } else if (select) {
        m_pressedByte = m_view.selection().anchor();
        dragOverBytes(event);
    } else {
        m_pressedByte = byteAt(event);
        m_view.placeCaret({m_pressedByte, false}, false);
    }
    return true;
}

void ViewMouseController::move(const QMouseEvent& event) {
    // A move without the left button means its release was not seen here, so the drag ends without
    // publishing.
    if (!m_dragging || !event.buttons().testFlag(Qt::LeftButton)) {
        m_dragging = false;
        return;
    }
    if (m_view.viewMode() == ViewMode::Hex) {
        dragOverBytes(event);
    } else {
        m_view.placeCaret(m_view.placeAtPoint(event.position()), true);
    }
}

void ViewMouseController::release(const QMouseEvent& event) {
    if (event.button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        m_view.clipboard().publishSelection();
    }
}

// Starts no drag, so the release that follows a double click does not publish again.
void ViewMouseController::doubleClick(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton || m_view.viewMode() == ViewMode::Hex) {
        return;
    }
    const ByteSpan word = wordAt(m_view.layout(), m_view.placeAtPoint(event.position()).offset);
    m_view.selectBytes(word.from, word.to);
    m_view.clipboard().publishSelection();
}

std::size_t ViewMouseController::byteAt(const QMouseEvent& event) const {
    const auto [row, cell] = m_view.hexCellAt(event.position());
    return static_cast<std::size_t>(m_view.hexLayout().byteAtCell(row, cell));
}

void ViewMouseController::dragOverBytes(const QMouseEvent& event) {
    const std::size_t size = m_view.bytes().size();
    const std::size_t at = byteAt(event);
    // Selection ends lie between bytes, so the upper end goes one past its byte. From a press on
    // 5, dragging to 8 passes 5 and 9, while dragging back to 2 passes 6 and 2, which keeps byte 5
    // included. The limit to `size` holds the ends inside the data.
    if (at >= m_pressedByte) {
        m_view.selectBytes(m_pressedByte, std::min(at + 1, size));
    } else {
        m_view.selectBytes(std::min(m_pressedByte + 1, size), at);
    }
}

}  // namespace tarvel
