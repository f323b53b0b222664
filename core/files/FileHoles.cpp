#include "files/FileHoles.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include <limits>

namespace tarvel {

std::int64_t FileHoles::dataFrom(std::int64_t offset) {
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

std::int64_t FileHoles::holeFrom(std::int64_t offset) {
    const off_t hole = ::lseek(m_handle, static_cast<off_t>(offset), SEEK_HOLE);
    if (hole < offset) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return hole;
}

}  // namespace tarvel
