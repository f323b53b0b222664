// The window-wide keys: the search's steps and the search field's menu, and the keys of the other
// controls.
#include "TForm1.h"

#include "FileNameEdit.h"
#include "SearchContextMenu.h"
#include "SpinEdit.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <memory>

namespace tarvel {

void TForm1::createSearchActions() {
    const Guard widgetGuard = [this](const std::function<void()>& action) { guard(action); };
    const auto addStep = [this](const char* text, const QKeySequence& keys,
                                void (TForm1::*click)()) {
        auto* action = new QAction(QString::fromUtf8(text), this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this,
                [this, click] { guard([this, click] { (this->*click)(); }); });
        m_searchSteps.append(action);
    };
    addStep("Найти далее", QKeySequence(Qt::Key_F3), &TForm1::FindNextClick);
    addStep("Найти ранее", QKeySequence(Qt::SHIFT | Qt::Key_F3), &TForm1::FindPreviousClick);
    addStep("Подсчитать вхождения", QKeySequence(), &TForm1::CountClick);

    // Ctrl+F goes to the search field with its text selected, so typing replaces it.
    auto* toField = new QAction(this);
    toField->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    toField->setShortcutContext(Qt::WindowShortcut);
    addAction(toField);
    connect(toField, &QAction::triggered, this, [this] {
        SearchEdit->setFocus(Qt::ShortcutFocusReason);
        SearchEdit->selectAll();
    });

    SearchEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SearchEdit, &QWidget::customContextMenuRequested, this,
            [this, widgetGuard](const QPoint& at) {
                const std::unique_ptr<QMenu> menu(
                    createSearchContextMenu(*SearchEdit, m_engine, widgetGuard, m_searchSteps));
                menu->exec(SearchEdit->mapToGlobal(at));
            });
}

void TForm1::createControlShortcuts() {
    const auto add = [this](QKeyCombination keys, const std::function<void()>& run) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(keys));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, run);
    };
    // The file-name field's own dialog, as its button opens it.
    add(Qt::CTRL | Qt::Key_O, [this] { FileName->browse(); });
    // The buttons' own clicks, so that a key does exactly what its button does.
    add(Qt::CTRL | Qt::Key_S, [this] { SaveBtn->click(); });
    add(Qt::CTRL | Qt::Key_Q, [this] { ExitBtn->click(); });
    // The offset field with its text selected, so typing replaces it.
    add(Qt::CTRL | Qt::Key_G, [this] {
        QLineEdit* const field = OffsetEdit->lineEdit();
        field->setFocus(Qt::ShortcutFocusReason);
        field->selectAll();
    });
}

}  // namespace tarvel
