#include "NormalFrameTracker.h"

namespace tarvel {

void NormalFrameTracker::observe(bool normalState, const QRect& frame, const QRect& client) {
    // Only a frame that the window manager has drawn (it differs from the client area) around
    // the designed size: a normal window of another size is on its way to being resized back.
    if (normalState && frame != client && client.size() == m_designedSize && frame != m_latest) {
        m_previous = m_latest;
        m_latest = frame;
    }
}

QRect NormalFrameTracker::normalFrame(std::optional<QRect> maximisedFrame) const {
    if (maximisedFrame && !m_previous.isNull() && m_latest.topLeft() == maximisedFrame->topLeft()) {
        return m_previous;
    }
    return m_latest;
}

}  // namespace tarvel
