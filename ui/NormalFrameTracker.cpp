#include "NormalFrameTracker.h"

namespace tarvel {

QMargins NormalFrameTracker::marginsOf(const QRect& frame, const QRect& client) {
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

void NormalFrameTracker::observe(bool normalState, const QRect& frame, const QRect& client) {
    // A frame equal to the client area has not been drawn by the window manager yet.
    if (frame == client) {
        return;
    }
    const Seen now{frame, marginsOf(frame, client)};
    if (normalState) {
        // Only the designed size: a normal window that has another size is on its way elsewhere.
        if (client.size() == m_designedSize && now.frame != m_latest.frame) {
            m_previous = m_latest;
            m_latest = now;
        }
        return;
    }
    const bool firstStepOfThisFrame =
        !m_latest.frame.isNull() && m_latest.frame.topLeft() == now.frame.topLeft() &&
        m_latest.margins == now.margins && m_latest.frame.size() != now.frame.size();
    if (firstStepOfThisFrame) {
        m_latest = m_previous;
        m_previous = Seen{};
    }
}

}  // namespace tarvel
