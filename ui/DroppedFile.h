#pragma once

#include <Qt>

#include <optional>
#include <string>

class QMimeData;

namespace tarvel {

// The name, in bytes, of the first file on this machine that a drag from a file manager carries:
// a `file:` URL without a host, or with "localhost". Nothing when the drag carries none, as for
// a web address or a file on another host.
std::optional<std::string> firstLocalFile(const QMimeData& data);

// What a drop of a file to be opened may tell its source: a copy, else a link. Never a move,
// after which a file manager would delete the file it dragged; nothing when only a move is
// offered.
std::optional<Qt::DropAction> harmlessDropAction(Qt::DropActions possible);

}  // namespace tarvel
