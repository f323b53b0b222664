#pragma once

#include "engine/CaretReadout.h"
#include "engine/ChangeNotice.h"
#include "engine/FollowPort.h"
#include "engine/RegionState.h"
#include "engine/SourceController.h"
#include "engine/ViewPort.h"
#include "engine/WorkPort.h"
#include "files/WorkBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace tarvel {

// The region as the view shows it: the refresh (ShowRegion), the region's bytes as they were read
// (the text made of them, and beside it which of its blanks were zero bytes, the only bytes the
// text does not keep), where that text starts in the file, and the view's caret in the file.
// Whatever asks for the shown bytes (the hexadecimal view, the caret's readout, a panel of values)
// gets them from here, never from the file again: a blank and a zero byte are told apart, and the
// answer is the region the view shows even while the file changes under it.
class ShownRegion {
public:
    ShownRegion(RegionState& state, const SourceController& source, ViewPort& view, WorkPort& work,
                FollowPort& follow, ChangeNotice& notice)
        : m_state(state),
          m_source(source),
          m_view(view),
          m_work(work),
          m_follow(follow),
          m_notice(notice) {}

    ShownRegion(const ShownRegion&) = delete;
    ShownRegion& operator=(const ShownRegion&) = delete;

    // Makes room for the largest region once, so that refreshes never allocate: the view's text,
    // and a bit a byte for its zero bytes, whose pages are touched only by what is read.
    void reserve();
    // Lets the bytes go, as the window closes.
    void release();

    // Reads the region through the work buffer and makes the view's text of it.
    void refresh();

    // The file offset the view's text starts at; 0 before any refresh.
    std::int64_t shownOffset() const { return std::max<std::int64_t>(m_shownOffset, 0); }
    // Whether a region has been shown since the window was made.
    bool showsAny() const { return m_shownOffset >= 0; }
    // The file's offset of byte `at` of the view's text: the text holds one character per byte of
    // the region shown, whatever the encoding shows of them.
    std::int64_t fileOffsetOf(std::size_t at) const {
        return m_shownOffset + static_cast<std::int64_t>(at);
    }
    // The bytes [from, from + count) of the view's text as they are in the file, into `out`: how
    // many there are.
    std::int64_t readShownBytes(std::int64_t from, char* out, std::int64_t count) const;

    // Where a caret at byte `caret` of the view's text, with `selectionLength` of its bytes
    // selected, stands in the file; nothing while no file is open.
    std::optional<CaretPlace> caretPlace(std::size_t caret, std::size_t selectionLength) const;
    // The view's caret as the window last reported it, and its place.
    void caretMoved(std::size_t caret, std::size_t selectionLength);
    std::optional<CaretPlace> caretPlace() const { return caretPlace(m_caret, m_selection); }

private:
    // How many bytes the region shown holds: the view's text's, none once the bytes are let go.
    std::size_t shownCount() const;
    // Whether byte `at` of the view's text was a zero byte when it was read.
    bool wasZero(std::size_t at) const;

    RegionState& m_state;
    const SourceController& m_source;
    ViewPort& m_view;
    WorkPort& m_work;
    FollowPort& m_follow;
    ChangeNotice& m_notice;
    // Whether the byte at 32 * k + j of the text was a zero byte: bit j of m_zeroMasks[k].
    std::unique_ptr<std::uint32_t[]> m_zeroMasks;
    // The file offset the view's text starts at, or -1 before any.
    std::int64_t m_shownOffset = -1;
    std::size_t m_caret = 0;
    std::size_t m_selection = 0;
};

}  // namespace tarvel
