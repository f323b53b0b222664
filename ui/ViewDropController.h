#pragma once

#include <Qt>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class QDragMoveEvent;
class QDropEvent;

namespace tarvel {

// What the window does with a file dropped on the view from a file manager.
struct ViewFileDrop {
    // Whether the window takes a dropped file now; a drag is refused while it does not.
    std::function<bool()> accepting;
    // Opens the dropped file, named in bytes.
    std::function<void(const std::string& name)> open;
};

// A file dragged onto the view from a file manager: taken (as a copy or a link, never a move)
// while the window accepts one, and handed to it by name.
class ViewDropController {
public:
    void setFileDrop(ViewFileDrop drop) { m_fileDrop = std::move(drop); }
    // Whether the view takes drags at all.
    bool takesDrops() const { return static_cast<bool>(m_fileDrop.open); }
    // A drag entering or moving over the view.
    void dragMove(QDragMoveEvent& event) const;
    void drop(QDropEvent& event) const;

private:
    // The file a drag or a drop hands the window, and the action it tells the file manager;
    // nothing when the view refuses it.
    std::optional<std::pair<std::string, Qt::DropAction>> fileDropOf(const QDropEvent& event) const;

    ViewFileDrop m_fileDrop;
};

}  // namespace tarvel
