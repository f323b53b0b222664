/*
 * Decides whether a drag carries a file the window can open, and answers the drag's source
 * accordingly. Drag moves and the final drop run the same test, so a drop is judged anew and not
 * by what an earlier move answered.
 */
#include "ViewDropController.h"

#include "DroppedFile.h"

#include <QDropEvent>
#include <QMimeData>

namespace tarvel {

std::optional<std::pair<std::string, Qt::DropAction>> ViewDropController::fileDropOf(
    const QDropEvent& event) const {
    // Without `accepting` the answer counts as yes; without `open` everything is refused.
    if (!m_fileDrop.open || (m_fileDrop.accepting && !m_fileDrop.accepting()) ||
        event.mimeData() == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> name = firstLocalFile(*event.mimeData());
    const std::optional<Qt::DropAction> action = harmlessDropAction(event.possibleActions());
    if (!name || !action) {
        return std::nullopt;
    }
    return std::pair{std::move(*name), *action};
}

void ViewDropController::dragMove(QDragMoveEvent& event) const {
    if (const auto drop = fileDropOf(event)) {
        event.setDropAction(drop->second);
        event.accept();
    } else {
        event.ignore();
    }
}

void ViewDropController::drop(QDropEvent& event) const {
    const auto drop = fileDropOf(event);
    if (!drop) {
        event.ignore();
        return;
    }
    // accept() keeps the action set here, where acceptProposedAction() would put the proposed one
    // back.
    event.setDropAction(drop->second);
    event.accept();
    m_fileDrop.open(drop->first);
}

}  // namespace tarvel
