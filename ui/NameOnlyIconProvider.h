#pragma once

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace tarvel {

// Icons and type names for the file dialogs, taken from the names alone. Qt's own provider reads
// the first bytes of a file whose name says nothing, and a read of a special file such as
// /proc/kmsg waits for ever, which froze the dialog in /proc. Folders and drives keep the style's
// icons.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QMimeType mimeTypeOf(const QFileInfo& info) const;

    QMimeDatabase m_mimeTypes;
};

}  // namespace tarvel
