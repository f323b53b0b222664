/*
 * Passes a search's reads and its questions about data and holes to the file helpers. When no next
 * hole is reported, the largest offset stands in, so data counts as running on without end.
 */
#include "SearchSource.h"

#include "FileIo.h"

#include <limits>

namespace tarvel {

std::int64_t FileSearchSource::read(std::int64_t offset, char* buffer, std::int64_t count) {
    return fileio::readAt(m_handle, offset, buffer, count);
}

std::int64_t FileSearchSource::dataFrom(std::int64_t offset) {
    return fileio::nextData(m_handle, offset);
}

std::int64_t FileSearchSource::holeFrom(std::int64_t offset) {
    return fileio::nextHole(m_handle, offset).value_or(std::numeric_limits<std::int64_t>::max());
}

}  // namespace tarvel
