#include "SearchSource.h"

#include "FileIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

namespace tarvel {

std::int64_t FileSearchSource::read(std::int64_t offset, char* buffer, std::int64_t count) {
    return fileio::readAt(m_handle, offset, buffer, count);
}

std::int64_t FileSearchSource::dataFrom(std::int64_t offset) {
    const off_t data = ::lseek(m_handle, static_cast<off_t>(offset), SEEK_DATA);
    if (data >= 0) {
        return data;
    }
    if (errno != ENXIO) {
        return offset;
    }
    // No data at or after the offset: a hole runs to the end, or the offset is past the end.
    struct stat st {};
    if (::fstat(m_handle, &st) != 0) {
        return offset;
    }
    return st.st_size > offset ? std::int64_t{st.st_size} : offset;
}

std::int64_t FileSearchSource::holeFrom(std::int64_t offset) {
    const off_t hole = ::lseek(m_handle, static_cast<off_t>(offset), SEEK_HOLE);
    return hole >= offset ? std::int64_t{hole} : std::numeric_limits<std::int64_t>::max();
}

}  // namespace tarvel
