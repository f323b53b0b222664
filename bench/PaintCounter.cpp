/*
 * Watches a widget through an event filter and counts its paint events until they are taken.
 */
#include "PaintCounter.h"

#include <QEvent>
#include <QWidget>

namespace tarvel::bench {

PaintCounter::PaintCounter(QWidget* widget) {
    widget->installEventFilter(this);
}

int PaintCounter::take() {
    const int paints = m_paints;
    m_paints = 0;
    return paints;
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        ++m_paints;
    }
    // Passes the event on, so the widget still paints.
    return QObject::eventFilter(watched, event);
}

}  // namespace tarvel::bench
