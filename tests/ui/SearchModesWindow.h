#pragma once

// What the window's search-mode tests share: a window on a file of needles whose searches read
// through a gate, and the search field's context menu opened and chosen from as the keyboard does.
#include "ContextMenu.h"
#include "GatedSearchWindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QStatusBar>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

namespace tarvel::test {

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// What the search field's menu shows of one item: its text, its key, whether it is checked and
// whether it can be chosen ("-" is a separator).
struct MenuItem {
    MenuItem(QString text_, QString keys_ = {}, bool checkable_ = false, bool checked_ = false,
             bool enabled_ = true)
        : text(std::move(text_)),
          keys(std::move(keys_)),
          checkable(checkable_),
          checked(checked_),
          enabled(enabled_) {}
    QString text;
    QString keys;
    bool checkable, checked, enabled;
    bool operator==(const MenuItem&) const = default;
};

inline void PrintTo(const MenuItem& item, std::ostream* out) {
    *out << item.text.toStdString() << " [" << item.keys.toStdString() << "]"
         << (item.checkable ? (item.checked ? " (x)" : " ( )") : "")
         << (item.enabled ? "" : " disabled");
}

inline MenuItem itemOf(const QAction* action) {
    if (action->isSeparator()) {
        return {QStringLiteral("-")};
    }
    return {action->text(), action->shortcut().toString(), action->isCheckable(),
            action->isChecked(), action->isEnabled()};
}

class SearchModesWindow : public GatedSearchWindow {
protected:
    void SetUp() override {
        GatedSearchWindow::SetUp();
        QByteArray bytes = letters(50'000);
        for (const int at : {100, 2000, 49'700}) {
            bytes.replace(at, 6, "needle");
        }
        m_path = writeFile(QStringLiteral("source"), bytes);
    }

    // A window showing the file of needles from `offset`; its message boxes are recorded unless
    // `realBoxes`, and its searches read through the gate. A search shows its progress window
    // at once when `progressAtOnce`.
    std::unique_ptr<TForm1> openWindow(std::int64_t offset = 0, bool realBoxes = false,
                                       bool progressAtOnce = false) {
        auto w = makeGatedWindow(progressAtOnce, realBoxes);
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->engine().fileName().userEdit(QFile::encodeName(m_path).toStdString());
        w->engine().offsetEdit().setValue(offset);
        return w;
    }

    // Opens the search field's context menu as the menu key does, and runs `inMenu` with it
    // open; the menu is closed after unless `inMenu` chose an item.
    static void withSearchMenu(TForm1& w, const std::function<void(QMenu&)>& inMenu) {
        withContextMenu(w.SearchEdit, &w, inMenu, QContextMenuEvent::Keyboard, QPoint(5, 5));
    }

    static QAction* itemNamed(QMenu& menu, const char* text) {
        QAction* const item = test::itemNamed(menu, QString::fromUtf8(text));
        if (item == nullptr) {
            ADD_FAILURE() << "no item " << text;
        }
        return item;
    }

    // Chooses an item of the search field's menu as the keyboard does: it is highlighted and
    // Enter pressed, which closes the menu and then triggers it.
    static void chooseInMenu(TForm1& w, const char* text) {
        withSearchMenu(w, [&](QMenu& menu) {
            QAction* item = itemNamed(menu, text);
            if (item != nullptr) {
                menu.setActiveAction(item);
                QTest::keyClick(&menu, Qt::Key_Return);
            }
        });
    }

    // The menu's items after Qt's own ones (from the separator before the search's).
    static QList<MenuItem> searchItems(TForm1& w) {
        QList<MenuItem> items;
        withSearchMenu(w, [&](QMenu& menu) {
            const QList<QAction*> actions = menu.actions();
            const qsizetype first = actions.indexOf(itemNamed(menu, "Искать текст")) - 1;
            for (qsizetype i = std::max<qsizetype>(first, 0); i < actions.size(); ++i) {
                items << itemOf(actions[i]);
            }
        });
        return items;
    }

    static std::int64_t regionOffset(TForm1& w) { return w.engine().state().RegionOffset; }
    static QString status(const TForm1& w) { return w.StatusBar1->currentMessage(); }

    QString m_path;
};

}  // namespace tarvel::test
