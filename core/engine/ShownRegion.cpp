#include "engine/ShownRegion.h"

#include "engine/BufferToText.h"
#include "engine/BusyCursor.h"
#include "files/FileInfo.h"
#include "files/RegionBytes.h"
#include "files/WorkBuffer.h"

#include <algorithm>

namespace tarvel {

static_assert(RegionPieceBytes % 32 == 0, "a piece of the region starts a word of the zero masks");

void ShownRegion::reserve() {
    if (!m_zeroMasks) {
        // Left uninitialised, so that only what a refresh marks is ever touched.
        m_zeroMasks.reset(new std::uint32_t[static_cast<std::size_t>(WorkBufferSize) / 32 + 1]);
    }
    m_state.RegionText.reserve(static_cast<std::size_t>(WorkBufferSize));
}

void ShownRegion::release() {
    m_zeroMasks.reset();
}

std::size_t ShownRegion::shownCount() const {
    return m_zeroMasks ? m_state.RegionText.size() : 0;
}

bool ShownRegion::wasZero(std::size_t at) const {
    return ((m_zeroMasks[at / 32] >> (at % 32)) & 1U) != 0;
}

void ShownRegion::refresh() {
    RegionState& s = m_state;
    if (!s.FileOpened || !m_zeroMasks || !s.WorkBuffer) {
        return;
    }
    // A cheap look at the open file before reading it; the window then takes the change in
    // through FollowSource, outside the handler that is running now.
    const std::optional<fileio::FileInfo> now = fileio::infoOf(s.SourceHandle);
    if (now && (now->size != s.SourceSize || (now->links == 0 && !m_source.gone()))) {
        m_follow.sourceChanged();
    }
    BusyCursor busy(m_work);
    // Only the bytes actually read are shown: never more than the buffer holds, never the
    // leftovers of an earlier read past the end of the file; a failed read shows nothing.
    // The region is read in pieces through the start of the work buffer, as the search reads its
    // passes, and each piece is converted (its zero bytes marked) and handed to the view for its
    // line index right after its read, while its bytes are still in the processor's cache: a
    // large region then passes through memory once instead of three times.
    const std::int64_t count = std::clamp<std::int64_t>(s.RegionSize, 0, WorkBufferSize);
    std::string& text = s.RegionText;
    const std::size_t shownBefore = text.size();
    text.resize(static_cast<std::size_t>(count));
    bool charsChanged = false;
    const bool lengthChanges = static_cast<std::size_t>(count) != shownBefore;
    std::size_t prepared = 0;
    std::int64_t got = 0;
    while (got < count) {
        const std::int64_t want = std::min(RegionPieceBytes, count - got);
        char* const piece = s.WorkBuffer.get();
        const std::int64_t read =
            readRegionBytes(s.SourceHandle, s.RegionOffset + got, want, piece);
        if (read < 0) {
            got = -1;
            break;
        }
        const auto from = static_cast<std::size_t>(got);
        const auto n = static_cast<std::size_t>(read);
        // Pieces start on a multiple of 32 bytes, so each has whole words of the masks.
        charsChanged |= BufferToText(piece, n, text, from, m_zeroMasks.get() + from / 32);
        // Only a text that is to replace the view's is worth indexing: one that is the same so far
        // may yet be the same throughout, as when a spin step is pulled back.
        if (n > 0 && (charsChanged || lengthChanges)) {
            m_view.prepareViewText(std::string_view(text).substr(0, from + n), prepared);
            prepared = from + n;
        }
        got += read;
        if (read < want) {
            break;
        }
    }
    const std::size_t shown = got > 0 ? static_cast<std::size_t>(got) : 0;
    text.resize(shown);
    // Only a region that still starts where the view's text does keeps the reader's place: one
    // that a shrink pulled back is another stretch of the file, shown from its top as any region
    // the user chooses.
    const bool sameStart = s.RegionOffset == m_shownOffset;
    m_shownOffset = s.RegionOffset;
    if (shown != shownBefore || (got > 0 && charsChanged)) {
        if (m_source.following() && sameStart) {
            m_view.followViewText(text);
        } else {
            m_view.replaceViewText(text);
        }
    }
    m_notice.note(Change::Region);
}

std::int64_t ShownRegion::readShownBytes(std::int64_t from, char* out, std::int64_t count) const {
    const auto shown = static_cast<std::int64_t>(shownCount());
    from = std::clamp<std::int64_t>(from, 0, shown);
    count = std::clamp<std::int64_t>(count, 0, shown - from);
    std::copy_n(m_state.RegionText.data() + from, count, out);
    for (std::int64_t i = 0; i < count; ++i) {
        if (out[i] == ' ' && wasZero(static_cast<std::size_t>(from + i))) {
            out[i] = '\0';
        }
    }
    return count;
}

std::optional<CaretPlace> ShownRegion::caretPlace(std::size_t caret,
                                                  std::size_t selectionLength) const {
    if (!m_state.FileOpened || !showsAny()) {
        return std::nullopt;
    }
    const std::size_t count = shownCount();
    const std::size_t at = std::min(caret, count);
    CaretPlace place{fileOffsetOf(at), static_cast<std::int64_t>(selectionLength), {}};
    if (at < count) {
        place.byte =
            wasZero(at) ? std::uint8_t{0} : static_cast<std::uint8_t>(m_state.RegionText[at]);
    }
    return place;
}

void ShownRegion::caretMoved(std::size_t caret, std::size_t selectionLength) {
    m_caret = caret;
    m_selection = selectionLength;
    m_notice.note(Change::Caret);
}

}  // namespace tarvel
