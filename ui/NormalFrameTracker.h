#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace tarvel {

// Remembers where the window's frame last stood in its normal state, so that a window closed
// maximised can store its normal place.
//
// A window manager maximising the window may move it to its maximised place, with the margins of
// a maximised frame, one event before it resizes it; the window's state may change before or after
// both. That first step looks like a move of the normal window, so it is noted, and taken back
// once the maximised frame shows up at the same place with the same margins and another size.
class NormalFrameTracker {
public:
    explicit NormalFrameTracker(QSize designedClientSize) : m_designedSize(designedClientSize) {}

    // Called after every move and resize of a window that is shown, with its state at that time.
    void observe(bool normalState, const QRect& frame, const QRect& client);

    // The frame last seen in the normal state; null until the window has been shown in it.
    QRect normalFrame() const { return m_latest.frame; }

private:
    struct Seen {
        QRect frame;
        QMargins margins;
    };

    static QMargins marginsOf(const QRect& frame, const QRect& client);

    QSize m_designedSize;
    Seen m_latest;
    Seen m_previous;
};

}  // namespace tarvel
