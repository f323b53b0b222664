#pragma once

#include "text/TextLayout.h"

#include <algorithm>
#include <cstddef>

namespace tarvel {

// The caret and the anchor of a view's selection, in bytes of its text. It is held once, and
// both ways of showing the text map it to their own cells, so that a switch from one to the
// other finds it as it was. The selection runs from the anchor to the caret. Where a wrapped row
// meets the next, the caret's place also says on which of the two it shows, which only the text
// rows read.
class ByteSelection {
public:
    TextPlace caret() const { return m_caret; }
    std::size_t anchor() const { return m_anchor; }
    std::size_t start() const { return std::min(m_caret.offset, m_anchor); }
    std::size_t end() const { return std::max(m_caret.offset, m_anchor); }
    bool hasSelection() const { return m_caret.offset != m_anchor; }

    // The caret to `place`; without `select` the anchor comes along and the selection ends.
    void place(TextPlace place, bool select) {
        m_caret = place;
        if (!select) {
            m_anchor = place.offset;
        }
    }
    // The caret at `caret`, the anchor at `anchor`.
    void set(TextPlace caret, std::size_t anchor) {
        m_caret = caret;
        m_anchor = anchor;
    }
    // Selects [from, to) with the caret at `to`.
    void select(std::size_t from, std::size_t to) { set({to, false}, from); }
    void reset() { set({}, 0); }
    // Keeps caret and anchor on a text that was `oldSize` bytes long and is now `newSize`: each
    // stays on its byte while that byte is still there, else goes to the new end. A caret at the
    // old end without a selection goes on to the new end, where a followed log's new lines come.
    // Says whether the caret moved.
    bool keepOnChangedText(std::size_t oldSize, std::size_t newSize);

private:
    TextPlace m_caret;
    std::size_t m_anchor = 0;
};

}  // namespace tarvel
