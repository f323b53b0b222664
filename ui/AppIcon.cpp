/*
 * Turns compiled-in XPM data into an icon.
 */
#include "AppIcon.h"

#include <QIcon>
#include <QPixmap>

#include "tarvel_icon.xpm"

namespace tarvel {

QIcon appIcon() {
    // QPixmap needs an existing QGuiApplication.
    return QIcon(QPixmap(tarvel_icon_xpm));
}

}  // namespace tarvel
