/*
 * Extends the line edit's standard menu with the search modes, a case check and the caller's
 * actions. The check marks are read from the engine's options once, while the menu is built, so a
 * menu that is kept does not follow later changes. A choice is written back to the engine inside
 * the guard.
 */
#include "SearchContextMenu.h"

#include "engine/RegionEngine.h"

#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>

namespace tarvel {

namespace {

QAction* addModeItem(QMenu& menu, QActionGroup& group, const char* text, SearchMode mode,
                     RegionEngine& engine, const Guard& guard) {
    QAction* item = menu.addAction(QString::fromUtf8(text));
    item->setCheckable(true);
    item->setChecked(engine.searchOptions().mode == mode);
    group.addAction(item);
    // The options are read again when the item is triggered, so only the mode changes and the case
    // flag keeps its current value. The engine is held by reference and must outlive the menu.
    QObject::connect(item, &QAction::triggered, &menu, [&engine, guard, mode] {
        guard([&engine, mode] {
            SearchOptions options = engine.searchOptions();
            options.mode = mode;
            engine.setSearchOptions(options);
        });
    });
    return item;
}

}  // namespace

QMenu* createSearchContextMenu(QLineEdit& field, RegionEngine& engine, const Guard& guard,
                               const QList<QAction*>& steps) {
    QMenu* menu = field.createStandardContextMenu();
    menu->addSeparator();
    // A QActionGroup is exclusive by default, which makes the three items behave as radio buttons.
    auto* modes = new QActionGroup(menu);
    addModeItem(*menu, *modes, "Искать текст", SearchMode::Text, engine, guard);
    addModeItem(*menu, *modes, "Искать байты (hex)", SearchMode::Hex, engine, guard);
    addModeItem(*menu, *modes, "Искать регулярное выражение", SearchMode::Regex, engine, guard);

    QAction* matchCase = menu->addAction(QString::fromUtf8("Учитывать регистр"));
    matchCase->setCheckable(true);
    matchCase->setChecked(engine.searchOptions().matchCase);
    matchCase->setEnabled(engine.searchOptions().mode != SearchMode::Hex);
    QObject::connect(matchCase, &QAction::triggered, menu, [&engine, guard](bool checked) {
        guard([&engine, checked] {
            SearchOptions options = engine.searchOptions();
            options.matchCase = checked;
            engine.setSearchOptions(options);
        });
    });

    menu->addSeparator();
    // addActions() does not take ownership, so deleting the menu leaves these actions alive.
    menu->addActions(steps);
    return menu;
}

}  // namespace tarvel
