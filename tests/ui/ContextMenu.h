// Choosing in a context menu from a test: the menu's own event loop holds the test while it is
// open, so the choice has to come from a timer that runs inside that loop.
#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tarvel::test {

// Opens `target`'s context menu by a context-menu event of `reason` at `at` (a right click, or
// the menu key), runs `inMenu` with the menu once it is open, and closes it after unless
// `inMenu` chose an item. Offscreen no window manager hands the activation back when the popup
// goes, so `window` is made active again.
inline void withContextMenu(QWidget* target, QWidget* window,
                            const std::function<void(QMenu&)>& inMenu,
                            QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse,
                            QPoint at = QPoint(10, 10)) {
    bool opened = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        opened = true;
        inMenu(*menu);
        if (menu->isVisible()) {
            menu->close();
        }
    });
    QContextMenuEvent event(reason, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(opened);
    QApplication::setActiveWindow(window);
}

// The item of `menu` whose text is `text`, or null.
inline QAction* itemNamed(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

}  // namespace tarvel::test
