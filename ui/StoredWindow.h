#pragma once

#include <QPoint>
#include <QRect>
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
    // The frame's place and size in the normal state, also while the window is maximised or
    // minimised.
    virtual QRect normalFrameGeometry() const = 0;
    // Moves the frame's top left corner; the frame keeps its size.
    virtual void moveFrame(QPoint topLeft) = 0;

    virtual Qt::WindowStates windowState() const = 0;
    virtual void setWindowState(Qt::WindowStates state) = 0;
};

}  // namespace tarvel
