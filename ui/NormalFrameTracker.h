#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace tarvel {

// Remembers where the window's frame last stood in its normal state, so that a window closed
// maximised can store its normal place.
//
// A window manager maximising the window reports the steps in no fixed order: the new state may
// come first or last, the new size before the new place or after it. When the move comes first,
// the window is still in its normal state at its designed size, so the move looks like the
// user's and is noted. Such a frame stands where the maximised frame now stands, and the frame
// noted before it is then the normal place.
class NormalFrameTracker {
public:
    explicit NormalFrameTracker(QSize designedClientSize) : m_designedSize(designedClientSize) {}

    // The frame that the window was sent to before it was shown, taken for the normal frame
    // until the window is seen in its normal state.
    void place(const QRect& frame);

    // Called after every move and resize of a window that is shown.
    void observe(bool normalState, const QRect& frame, const QRect& client);

    // The normal frame last seen or placed, null if none was. `maximisedFrame` is the frame now,
    // when the window is maximised or full screen.
    QRect normalFrame(std::optional<QRect> maximisedFrame = std::nullopt) const;

private:
    QSize m_designedSize;
    QRect m_latest;
    QRect m_previous;
};

}  // namespace tarvel
