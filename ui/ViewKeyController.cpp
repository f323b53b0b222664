/*
 * Turns a key event into a call on the view: the key map names the command and the switch runs it,
 * reporting the key as taken.
 */
#include "ViewKeyController.h"

#include "RegionView.h"
#include "ViewKeyMap.h"

namespace tarvel {

bool ViewKeyController::keyPress(const QKeyEvent& event) {
    const std::optional<ViewKey> key = viewKeyFor(event);
    if (!key) {
        return false;
    }
    switch (key->command) {
        case ViewKey::Command::SelectAll:
            m_view.selectAll();
            break;
        case ViewKey::Command::Copy:
            m_view.copy();
            break;
        case ViewKey::Command::Move:
            // The caret steps first, so that the published text includes this step.
            m_view.stepCaret(key->move, key->select);
            if (key->select) {
                m_view.clipboard().publishSelection();
            }
            break;
    }
    return true;
}

}  // namespace tarvel
