/*
 * Serves a search's reads and hole queries from an open file, or from another source cut off at a
 * given end. The cut-off source passes each call on and limits the answer to its end.
 */
#include "search/SearchSource.h"

#include "files/FileInfo.h"
#include "files/FileRead.h"

#include <algorithm>

namespace tarvel {

std::int64_t FileSearchSource::read(std::int64_t offset, char* buffer, std::int64_t count) {
    return fileio::readAt(m_handle, offset, buffer, count);
}

std::int64_t FileSearchSource::dataFrom(std::int64_t offset) {
    return m_holes.dataFrom(offset);
}

std::int64_t FileSearchSource::holeFrom(std::int64_t offset) {
    return m_holes.holeFrom(offset);
}

std::int64_t FileSearchSource::size() {
    const std::optional<fileio::FileInfo> info = fileio::infoOf(m_handle);
    return info ? info->size : -1;
}

std::int64_t SourcePrefix::read(std::int64_t offset, char* buffer, std::int64_t count) {
    if (offset >= m_end) {
        return 0;
    }
    // With the end at 100, a read of 64 bytes at 90 asks for 10.
    return m_whole.read(offset, buffer, std::min(count, m_end - offset));
}

std::int64_t SourcePrefix::dataFrom(std::int64_t offset) {
    // Without data before the end this gives the end, or at most `offset` when that lies past it.
    return std::min(m_whole.dataFrom(offset), std::max(offset, m_end));
}

std::int64_t SourcePrefix::holeFrom(std::int64_t offset) {
    return std::min(m_whole.holeFrom(offset), m_end);
}

std::int64_t SourcePrefix::size() {
    const std::int64_t whole = m_whole.size();
    // An unknown size counts as reaching the end.
    return whole < 0 ? m_end : std::min(whole, m_end);
}

}  // namespace tarvel
