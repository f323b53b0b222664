#include "regex/RegexPassBuffer.h"

#include "search/ForwardSearch.h"

#include <algorithm>
#include <cstring>

namespace tarvel {

namespace {

constexpr std::int64_t HistoryLimit = 1024 * 1024;

}  // namespace

RegexPassBuffer::RegexPassBuffer(char* buffer, std::int64_t size)
    : m_buffer(buffer),
      m_size(size),
      // Aligning the bytes to pages wastes up to a page each time they move.
      m_aligned(size >= 4 * SearchPageSize),
      m_history(std::min(size / 4, HistoryLimit)),
      m_minRoom(std::min(SearchPassSize, std::max<std::int64_t>(1, size / 2))) {}

char* RegexPassBuffer::placeFor(std::int64_t at, std::int64_t keepFrom, std::int64_t& room) {
    const auto alignedDown = [this](std::int64_t offset) {
        return m_aligned ? offset / SearchPageSize * SearchPageSize : offset;
    };
    if (at != m_end) {
        // The first pass, or one after a hole: nothing held is of use.
        m_origin = alignedDown(at);
        m_from = at;
        m_end = at;
    }
    room = m_size - (at - m_origin);
    if (room < m_minRoom) {
        const std::int64_t keep = std::clamp(keepFrom, std::max(m_from, at - m_history), at);
        const std::int64_t origin = alignedDown(keep);
        std::memmove(m_buffer + (keep - origin), m_buffer + (keep - m_origin),
                     static_cast<std::size_t>(at - keep));
        m_origin = origin;
        m_from = keep;
        room = m_size - (at - m_origin);
    }
    // Up to the end of a page, so that the next pass starts on one.
    room = std::min(room, SearchPassSize - (m_aligned ? at % SearchPageSize : 0));
    return m_buffer + (at - m_origin);
}

}  // namespace tarvel
