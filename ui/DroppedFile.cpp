#include "DroppedFile.h"

#include <QByteArray>
#include <QMimeData>
#include <QUrl>

namespace tarvel {

std::optional<std::string> firstLocalFile(const QMimeData& data) {
    if (!data.hasUrls()) {
        return std::nullopt;
    }
    for (const QUrl& url : data.urls()) {
        const QString host = url.host();
        if (url.scheme() != QLatin1String("file") ||
            !(host.isEmpty() || host == QLatin1String("localhost"))) {
            continue;
        }
        // The path's own bytes: a name that is no UTF-8 travels percent-encoded byte by byte,
        // and decoding it as text would turn those bytes into replacement characters.
        const QByteArray path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (!path.isEmpty()) {
            return path.toStdString();
        }
    }
    return std::nullopt;
}

std::optional<Qt::DropAction> harmlessDropAction(Qt::DropActions possible) {
    if (possible.testFlag(Qt::CopyAction)) {
        return Qt::CopyAction;
    }
    if (possible.testFlag(Qt::LinkAction)) {
        return Qt::LinkAction;
    }
    return std::nullopt;
}

}  // namespace tarvel
