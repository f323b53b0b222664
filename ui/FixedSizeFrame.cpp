#include "FixedSizeFrame.h"

#include <QEvent>
#include <QStyle>
#include <QWidget>

#include <optional>

namespace tarvel {

FixedSizeFrame::FixedSizeFrame(QWidget& window, QSize designedSize)
    : QObject(&window),
      m_window(window),
      m_designedSize(designedSize),
      m_normalFrames(designedSize) {
    // Not smaller than designed; larger only while maximised.
    m_window.setMinimumSize(m_designedSize);
    m_window.resize(m_designedSize);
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
            case QEvent::WindowStateChange:
                m_sizeCheck.start(0);
                noteNormalFrame();
                break;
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

QRect FixedSizeFrame::normalFrameGeometry() const {
    if (inNormalState()) {
        return m_window.frameGeometry();
    }
    const bool maximised =
        (m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
    const QRect seen = m_normalFrames.normalFrame(
        maximised ? std::optional(m_window.frameGeometry()) : std::nullopt);
    if (!seen.isNull()) {
        return seen;
    }
    // Never shown in its normal state: its normal place with the present frame's margins.
    const QRect frame = m_window.frameGeometry();
    const QRect client = m_window.geometry();
    return m_window.normalGeometry().marginsAdded(
        QMargins(client.left() - frame.left(), client.top() - frame.top(),
                 frame.right() - client.right(), frame.bottom() - client.bottom()));
}

void FixedSizeFrame::moveFrame(QPoint topLeft) {
    m_window.move(topLeft);
}

Qt::WindowStates FixedSizeFrame::windowState() const {
    return m_window.windowState();
}

void FixedSizeFrame::setWindowState(Qt::WindowStates state) {
    m_window.setWindowState(state);
}

}  // namespace tarvel
