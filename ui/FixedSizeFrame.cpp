#include "FixedSizeFrame.h"

#include <QEvent>
#include <QStyle>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <optional>

namespace tarvel {

namespace {

// How long a window that has left the maximised state waits for the window manager to give it
// its normal frame before it takes back its size itself. openbox reports the normal state first;
// a resize sent before the normal frame has come carries the maximised frame's place, and the
// window would land in the corner of the screen instead of its normal place.
constexpr int NormalFrameWait = 500;

// A window manager's frame adds a border and a title bar to the client area; a stored frame that
// adds less than nothing, or more than this, was not a frame around this window.
constexpr int MostFrameMargins = 128;

bool maximised(Qt::WindowStates state) {
    return (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
}

}  // namespace

FixedSizeFrame::FixedSizeFrame(QWidget& window, QSize designedSize)
    : QObject(&window),
      m_window(window),
      m_designedSize(designedSize),
      m_normalFrames(designedSize) {
    // Not smaller than designed; larger only while maximised.
    m_window.setMinimumSize(m_designedSize);
    m_window.resize(m_designedSize);
    m_normalFrames.place(QRect(m_window.pos(), normalFrameSize(QSize())));
    m_sizeCheck.setSingleShot(true);
    connect(&m_sizeCheck, &QTimer::timeout, this, [this] { keepDesignedSize(); });
    m_window.installEventFilter(this);
}

bool FixedSizeFrame::eventFilter(QObject* watched, QEvent* event) {
    // The window's geometry and state are already the new ones when these arrive.
    if (watched == &m_window) {
        switch (event->type()) {
            case QEvent::Resize:
                if (m_window.size() != m_designedSize) {
                    m_sizeCheck.start(0);
                }
                noteNormalFrame();
                break;
            case QEvent::Move:
                noteNormalFrame();
                break;
            case QEvent::WindowStateChange: {
                const bool leftMaximised =
                    maximised(static_cast<QWindowStateChangeEvent*>(event)->oldState()) &&
                    inNormalState() && m_window.size() != m_designedSize;
                // The normal frame's resize starts the check at once when it comes.
                m_sizeCheck.start(leftMaximised ? NormalFrameWait : 0);
                noteNormalFrame();
                break;
            }
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FixedSizeFrame::inNormalState() const {
    return !(m_window.windowState() &
             (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

void FixedSizeFrame::keepDesignedSize() {
    if (inNormalState() && m_window.size() != m_designedSize) {
        m_window.resize(m_designedSize);
    }
}

void FixedSizeFrame::noteNormalFrame() {
    if (m_window.isVisible()) {
        m_normalFrames.observe(inNormalState(), m_window.frameGeometry(), m_window.geometry());
    }
}

QRect FixedSizeFrame::frameGeometry() const {
    return m_window.frameGeometry();
}

int FixedSizeFrame::titleBarHeight() const {
    const int margin = m_window.geometry().top() - m_window.frameGeometry().top();
    return margin > 0 ? margin : m_window.style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

QSize FixedSizeFrame::normalFrameSize(QSize storedSize) const {
    const QRect frame = m_window.frameGeometry();
    if (inNormalState() && frame != m_window.geometry()) {
        return frame.size();
    }
    const QSize margins = storedSize - m_designedSize;
    if (margins.width() >= 0 && margins.height() >= 0 && margins.width() <= MostFrameMargins &&
        margins.height() <= MostFrameMargins) {
        return storedSize;
    }
    return m_designedSize + QSize(0, titleBarHeight());
}

QRect FixedSizeFrame::normalFrameGeometry() const {
    if (inNormalState()) {
        return m_window.frameGeometry();
    }
    return m_normalFrames.normalFrame(
        maximised(m_window.windowState()) ? std::optional(m_window.frameGeometry()) : std::nullopt);
}

void FixedSizeFrame::placeNormalFrame(const QRect& frame) {
    m_window.move(frame.topLeft());
    m_normalFrames.place(frame);
}

Qt::WindowStates FixedSizeFrame::windowState() const {
    return m_window.windowState();
}

void FixedSizeFrame::setWindowState(Qt::WindowStates state) {
    m_window.setWindowState(state);
}

}  // namespace tarvel
