#include "engine/RegionController.h"

#include "engine/CheckedMath.h"
#include "engine/HexLabel.h"

#include <algorithm>
#include <limits>
#include <string>

namespace tarvel {

void RegionController::takeInSourceOfSize(std::int64_t size) {
    RegionState& s = m_state;
    s.SourceSize = size;
    m_sourceKnown = true;
    m_labels.setText(LabelPort::Text::FileSizeEdit, std::to_string(s.SourceSize));
    m_labels.setText(LabelPort::Text::FileSizeLabel, hexLabelText(s.SourceSize));
    const std::int64_t limit = checkedSub(s.SourceSize, s.RegionSize);
    if (m_offsetEdit.value() >= limit) {
        m_offsetEdit.setValue(std::max<std::int64_t>(limit, 0));
    }
    m_offsetEdit.setMaxValue(std::max<std::int64_t>(checkedSub(s.SourceSize, 1), 0));
    s.FileOpened = true;
    m_show();
}

void RegionController::OffsetEditChange() {
    RegionState& s = m_state;
    const std::int64_t v = m_offsetEdit.value();
    // The offset field pulls itself back so the region starts inside the file (once a file is
    // known), and never lets the region start before it. A value past the limit is written back
    // even when it equals the pulled-back value: "00" or an empty field in a file shorter than
    // the region becomes "0", and that write runs this handler once more, nested.
    const std::int64_t limit = m_sourceKnown ? checkedSub(s.SourceSize, s.RegionSize)
                                             : std::numeric_limits<std::int64_t>::max();
    if (v > limit) {
        m_offsetEdit.setValue(std::max<std::int64_t>(limit, 0));
    } else if (v < 0) {
        m_offsetEdit.setValue(0);
    }
    s.RegionOffset = m_offsetEdit.value();
    m_status.regionAt(s.RegionOffset);
    if (m_sourceKnown) {
        const std::int64_t f = std::min(checkedSub(s.SourceSize, s.RegionOffset), WorkBufferSize);
        if (m_sizeEdit.value() >= f) {
            m_sizeEdit.setValue(f);
        }
        m_sizeEdit.setMaxValue(f);
    }
    m_labels.setText(LabelPort::Text::OffsetLabel, hexLabelText(s.RegionOffset));
    m_show();
}

void RegionController::SizeEditChange() {
    m_state.RegionSize = m_sizeEdit.value();
    m_labels.setText(LabelPort::Text::SizeLabel, hexLabelText(m_state.RegionSize));
    m_show();
}

bool RegionController::goTo(const FileRange& range) {
    RegionState& s = m_state;
    if (!s.FileOpened || range.offset < 0 || range.offset >= s.SourceSize) {
        return false;
    }
    s.RegionOffset = range.offset;
    // Shortened first, or the offset handler would pull a place near the end of the file back.
    const std::int64_t rest = checkedSub(s.SourceSize, s.RegionOffset);
    if (rest < s.RegionSize) {
        s.RegionSize = rest;
    }
    m_offsetEdit.setValue(s.RegionOffset);
    // The offset handler has set the size field's range for the new place.
    if (range.size > s.RegionSize) {
        m_sizeEdit.setValue(std::min(range.size, m_sizeEdit.maxValue()));
    }
    return true;
}

}  // namespace tarvel
