#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

namespace tarvel {

// What the settings store reads and sets of the window: its frame's place and its state.
class StoredWindow {
public:
    virtual ~StoredWindow() = default;

    // The frame's place and size now.
    virtual QRect frameGeometry() const = 0;
    // The height of the title bar, for telling whether the user can take hold of it; before the
    // window manager has framed the window, the style's guess.
    virtual int titleBarHeight() const = 0;
    // The size of the frame in the normal state. Until the window manager has framed the window
    // nobody knows it, and `storedSize`, the size that a frame had when it was stored, is the best
    // guess there is when it can be a frame around the window.
    virtual QSize normalFrameSize(QSize storedSize) const = 0;
    // The frame's place and size in the normal state, also while the window is maximised or
    // minimised.
    virtual QRect normalFrameGeometry() const = 0;
    // Moves the frame's top left corner to that of `frame`; the frame keeps its size. Until the
    // window is seen in its normal state, `frame` is its normal frame: a window that comes up
    // maximised and closes so stores the place it came from.
    virtual void placeNormalFrame(const QRect& frame) = 0;

    virtual Qt::WindowStates windowState() const = 0;
    virtual void setWindowState(Qt::WindowStates state) = 0;
};

}  // namespace tarvel
