// A drag from a file manager delivered as the window system delivers one: to the widget under the
// point that takes drops (the first that accepts them on the way up from the widget there, short
// of the window itself), which hears the drag enter, move, and then the drop. The file manager's
// side is the data it carries and the actions it offers.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

namespace tarvel::test {

struct DropOutcome {
    // The widget the drag went to, if any took drops there.
    QWidget* target = nullptr;
    // Whether the drag was accepted on entering, and then the drop, with the action told back.
    bool entered = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

inline QWidget* dropTargetAt(QWidget& window, QPoint at) {
    QWidget* widget = window.childAt(at);
    if (widget == nullptr) {
        widget = &window;
    }
    while (!widget->isWindow() && !widget->acceptDrops()) {
        widget = widget->parentWidget();
    }
    return widget->acceptDrops() ? widget : nullptr;
}

// Drags `data` onto `window` at `at` (window coordinates) and drops it there if the drag is
// accepted; a refused drag leaves again.
inline DropOutcome dragAndDrop(QWidget& window, QPoint at, const QMimeData& data,
                               Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction |
                                                         Qt::LinkAction) {
    DropOutcome outcome;
    outcome.target = dropTargetAt(window, at);
    if (outcome.target == nullptr) {
        return outcome;
    }
    const QPoint local = outcome.target->mapFrom(&window, at);
    QDragEnterEvent enter(local, offered, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(outcome.target, &enter);
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(outcome.target, &leave);
        return outcome;
    }
    outcome.entered = true;
    QDragMoveEvent over(local, offered, &data, Qt::LeftButton, Qt::NoModifier);
    over.setDropAction(enter.dropAction());
    over.ignore();
    QApplication::sendEvent(outcome.target, &over);
    if (!over.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(outcome.target, &leave);
        return outcome;
    }
    QDropEvent drop(local, offered, &data, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(over.dropAction());
    drop.ignore();
    QApplication::sendEvent(outcome.target, &drop);
    outcome.dropped = drop.isAccepted();
    outcome.action = drop.dropAction();
    return outcome;
}

}  // namespace tarvel::test
