#pragma once

#include "ErrorGuard.h"

#include <QList>

class QAction;
class QLineEdit;
class QMenu;

namespace tarvel {

class RegionEngine;

// The search field's context menu: Qt's own items for a line edit, then the search's modes, the
// radio items "Искать текст" / "Искать байты (hex)" / "Искать регулярное выражение" and the check
// "Учитывать регистр" (which bytes in hexadecimal do not heed, so it is off limits in that mode),
// then `steps`, the window's actions that search (they carry the window's keys). The caller owns
// the menu.
QMenu* createSearchContextMenu(QLineEdit& field, RegionEngine& engine, const Guard& guard,
                               const QList<QAction*>& steps);

}  // namespace tarvel
