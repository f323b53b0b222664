/*
 * Fits caret and anchor to a text whose size changed.
 */
#include "text/ByteSelection.h"

namespace tarvel {

bool ByteSelection::keepOnChangedText(std::size_t oldSize, std::size_t newSize) {
    if (m_caret.offset == oldSize && m_anchor == oldSize) {
        set({newSize, false}, newSize);
        return true;
    }
    // The anchor may move here without the result saying so.
    m_anchor = std::min(m_anchor, newSize);
    if (m_caret.offset <= newSize) {
        return false;
    }
    m_caret = {newSize, false};
    return true;
}

}  // namespace tarvel
