/*
 * Derives icons and type names from a file name's extension: ordinary files go through mimeTypeOf,
 * whose MatchExtension mode opens no file.
 */
#include "NameOnlyIconProvider.h"

#include <QFileInfo>
#include <QIcon>

namespace tarvel {

QMimeType NameOnlyIconProvider::mimeTypeOf(const QFileInfo& info) const {
    return m_mimeTypes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    // A root is a directory too, so it is tested first.
    if (info.isRoot()) {
        return icon(Drive);
    }
    if (info.isDir()) {
        return icon(Folder);
    }
    const QMimeType type = mimeTypeOf(info);
    // The type's own theme icon comes first, then its generic one, then the plain file icon.
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), icon(File)));
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (!info.isFile()) {
        // Folders, drives and links to nothing are named by their kind, which reads nothing.
        return QFileIconProvider::type(info);
    }
    const QMimeType type = mimeTypeOf(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
}

}  // namespace tarvel
