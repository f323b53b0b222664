#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace tarvel {

class RegionView;

// What the window does for the menu's save items; an item without its command is left out.
struct ViewMenuCommands {
    std::function<void()> saveSelection;
    std::function<void()> saveRange;
};

// The view's context menu: "Копировать" (only with a selection), in the hexadecimal view
// "Копировать как текст" after it, "Выделить всё", the window's "Сохранить выделенное..." (only
// with a selection) and "Сохранить диапазон...", the submenu "Вид" with "Текст" and "Байты", and
// the submenu "Кодировка" with the five encodings; the view's own mode and encoding are checked.
// The caller owns the menu.
QMenu* createViewContextMenu(RegionView& view, const ViewMenuCommands& commands, QWidget* parent);

}  // namespace tarvel
