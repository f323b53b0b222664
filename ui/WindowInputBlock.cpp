/*
 * Filters the whole application's events from construction to destruction, swallowing the input
 * ones aimed at one window or its widgets.
 */
#include "WindowInputBlock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tarvel {

WindowInputBlock::WindowInputBlock(QWidget& window, QWidget& front)
    : m_window(window), m_front(&front) {
    QCoreApplication::instance()->installEventFilter(this);
}

WindowInputBlock::~WindowInputBlock() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowInputBlock::isInWindow(QObject* object) const {
    if (object->isWidgetType()) {
        return static_cast<QWidget*>(object)->window() == &m_window;
    }
    // Native input reaches the QWindow before any widget, so the window's handle is matched too.
    return object->isWindowType() && object == m_window.windowHandle();
}

bool WindowInputBlock::eventFilter(QObject* watched, QEvent* event) {
    // Input events are the ones a user makes: keys, mouse, wheel, touch, tablet, context menus.
    if (!event->isInputEvent() || !isInWindow(watched)) {
        return false;
    }
    // `m_front` turns null once that widget is destroyed; the press is swallowed all the same.
    if (event->type() == QEvent::MouseButtonPress && m_front) {
        m_front->raise();
        m_front->activateWindow();
    }
    return true;
}

}  // namespace tarvel
