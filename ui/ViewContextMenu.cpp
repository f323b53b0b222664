/*
 * Builds the context menu from the view's state at the moment of the call. Check marks and enabled
 * items are worked out once, so a menu kept for later would show stale ones. The clipboard's items
 * come first, then the save commands the caller supplied, then two submenus whose choices call
 * back into the view.
 */
#include "ViewContextMenu.h"

#include "RegionView.h"

#include <QActionGroup>
#include <QMenu>

#include <utility>

namespace tarvel {

namespace {

const char* menuText(TextEncoding encoding) {
    return encodingMenuName(encoding);
}

}  // namespace

QMenu* createViewContextMenu(RegionView& view, const ViewMenuCommands& commands, QWidget* parent) {
    auto* menu = new QMenu(parent);
    view.clipboard().addMenuItems(*menu, view);

    // One separator serves both save items; without either, the later separator alone divides the
    // clipboard's items from the submenus.
    if (commands.saveSelection || commands.saveRange) {
        menu->addSeparator();
    }
    if (commands.saveSelection) {
        // The connection keeps its own copy of the command, so `commands` need not outlive this
        // call.
        QAction* selection = menu->addAction(QString::fromUtf8("Сохранить выделенное..."), &view,
                                             commands.saveSelection);
        selection->setEnabled(view.hasSelection());
    }
    if (commands.saveRange) {
        menu->addAction(QString::fromUtf8("Сохранить диапазон..."), &view, commands.saveRange);
    }
    menu->addSeparator();

    QMenu* modes = menu->addMenu(QString::fromUtf8("Вид"));
    auto* modeGroup = new QActionGroup(modes);
    for (const auto& [mode, text] :
         {std::pair{ViewMode::Text, "Текст"}, std::pair{ViewMode::Hex, "Байты"}}) {
        QAction* action = modes->addAction(QString::fromUtf8(text));
        action->setCheckable(true);
        action->setChecked(mode == view.viewMode());
        modeGroup->addAction(action);
        // setChecked() above does not emit triggered, so marking the current mode does not set it
        // again; the group, exclusive by default, unchecks the other one.
        QObject::connect(action, &QAction::triggered, &view,
                         [&view, mode] { view.setViewMode(mode); });
    }

    QMenu* encodings = menu->addMenu(QString::fromUtf8("Кодировка"));
    auto* group = new QActionGroup(encodings);
    for (const TextEncoding encoding : AllTextEncodings) {
        QAction* action = encodings->addAction(QString::fromLatin1(menuText(encoding)));
        action->setCheckable(true);
        action->setChecked(encoding == view.encoding());
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, &view,
                         [&view, encoding] { view.setEncoding(encoding); });
    }
    return menu;
}

}  // namespace tarvel
