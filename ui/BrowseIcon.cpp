#include "BrowseIcon.h"

#include <QIcon>
#include <QPixmap>

#include "folder_open.xpm"

namespace tarvel {

QIcon browseIcon() {
    // A theme's icon is read only when it is first drawn.
    return QIcon::fromTheme(QStringLiteral("folder-open"), QIcon(QPixmap(folder_open_xpm)));
}

}  // namespace tarvel
