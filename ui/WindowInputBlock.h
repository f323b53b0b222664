#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace tarvel {

// While it lives, `window` takes no input from the user: keys, clicks, the wheel and touches
// meant for it or its widgets go nowhere, and a click on it brings `front` forward instead. It
// blocks as a modal `front` would, except that the window still hears a close from the window
// system: Qt drops those for a window that a modal window blocks, and a close during a long
// search must cancel the search and close the window.
class WindowInputBlock : public QObject {
public:
    WindowInputBlock(QWidget& window, QWidget& front);
    ~WindowInputBlock() override;
    WindowInputBlock(const WindowInputBlock&) = delete;
    WindowInputBlock& operator=(const WindowInputBlock&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInWindow(QObject* object) const;

    QWidget& m_window;
    QPointer<QWidget> m_front;
};

}  // namespace tarvel
