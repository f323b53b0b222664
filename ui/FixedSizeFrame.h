#pragma once

#include "NormalFrameTracker.h"
#include "StoredWindow.h"

#include <QObject>
#include <QSize>
#include <QTimer>

class QWidget;

namespace tarvel {

// A window of fixed size that may yet be maximised. Window managers offer maximising only to a
// window they may resize, so the window is resizable, and this takes back its designed size
// whenever something resizes it while it is not maximised. It watches the window's events
// through an event filter, and remembers where its normal frame stood (see NormalFrameTracker),
// so that the settings store can keep the window's place and state through it.
class FixedSizeFrame : public QObject, public StoredWindow {
public:
    // Gives `window` its designed client size and watches it; `window` owns this.
    FixedSizeFrame(QWidget& window, QSize designedSize);

    // StoredWindow
    QRect frameGeometry() const override;
    int titleBarHeight() const override;
    QSize normalFrameSize(QSize storedSize) const override;
    QRect normalFrameGeometry() const override;
    void placeNormalFrame(const QRect& frame) override;
    Qt::WindowStates windowState() const override;
    void setWindowState(Qt::WindowStates state) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inNormalState() const;
    void keepDesignedSize();
    void noteNormalFrame();

    QWidget& m_window;
    QSize m_designedSize;
    // Runs keepDesignedSize once the window system has told everything about a change: a window
    // manager may report the new size before the new state, or the normal state before the
    // normal frame.
    QTimer m_sizeCheck;
    NormalFrameTracker m_normalFrames;
};

}  // namespace tarvel
