// Choosing in the view's context menu as a user does: a right click, then an item.
#pragma once

#include "ContextMenu.h"
#include "RegionView.h"

#include <QMenu>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tarvel::test {

// Opens the view's context menu as a right click does and runs `inMenu` with it.
inline void withViewMenu(RegionView* view, const std::function<void(QMenu&)>& inMenu) {
    withContextMenu(view->viewport(), view->window(), inMenu);
}

// Chooses `item` of the submenu "Вид"; gives the item that was checked before.
inline QString chooseView(RegionView* view, const QString& item) {
    QString checked;
    withViewMenu(view, [&](QMenu& menu) {
        QAction* modes = itemNamed(menu, QStringLiteral("Вид"));
        ASSERT_NE(modes, nullptr);
        for (QAction* action : modes->menu()->actions()) {
            if (action->isChecked()) {
                checked = action->text();
            }
        }
        QAction* chosen = itemNamed(*modes->menu(), item);
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
    });
    return checked;
}

// Triggers the menu's item `text` by the keyboard; false when it is missing or disabled.
inline bool chooseInMenu(RegionView* view, const QString& text) {
    bool chosen = false;
    withViewMenu(view, [&](QMenu& menu) {
        QAction* item = itemNamed(menu, text);
        if (item != nullptr && item->isEnabled()) {
            menu.setActiveAction(item);
            QTest::keyClick(&menu, Qt::Key_Return);
            chosen = true;
        }
    });
    return chosen;
}

}  // namespace tarvel::test
