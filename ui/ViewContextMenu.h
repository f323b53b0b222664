#pragma once

class QMenu;
class QWidget;

namespace tarvel {

class RegionView;

// The view's context menu: "Копировать" (only with a selection), "Выделить всё", and the
// submenu "Кодировка" with the five encodings, the view's own checked. The caller owns the menu.
QMenu* createViewContextMenu(RegionView& view, QWidget* parent);

}  // namespace tarvel
