#include "NormalFrameTracker.h"

namespace tarvel {

void NormalFrameTracker::place(const QRect& frame) {
    m_latest = frame;
    m_previous = QRect();
}

void NormalFrameTracker::observe(bool normalState, const QRect& frame, const QRect& client) {
    // Only a frame that the window manager has drawn (it differs from the client area) around
    // the designed size: a normal window of another size is on its way to being resized back.
    if (normalState && frame != client && client.size() == m_designedSize && frame != m_latest) {
        m_previous = m_latest;
        m_latest = frame;
    }
}

QRect NormalFrameTracker::normalFrame(std::optional<QRect> maximisedFrame) const {
    // A frame placed and then seen at the maximised place stands there in truth; the later one
    // has the window manager's own size.
    if (maximisedFrame && !m_previous.isNull() && m_latest.topLeft() == maximisedFrame->topLeft() &&
        m_previous.topLeft() != m_latest.topLeft()) {
        return m_previous;
    }
    return m_latest;
}

}  // namespace tarvel
