/*
 * Clips a region at the file's first byte, then reads what is left in one call.
 */
#include "RegionBytes.h"

#include "FileIo.h"

#include <limits>

namespace tarvel {

std::int64_t ReadRegionBytes(int handle, std::int64_t offset, std::int64_t count, char* buffer) {
    if (count <= 0) {
        return 0;
    }
    std::int64_t end;
    // An end too large for 64 bits is held at the maximum instead of wrapping to a negative value.
    if (__builtin_add_overflow(offset, count, &end)) {
        end = std::numeric_limits<std::int64_t>::max();
    }
    const std::int64_t start = offset < 0 ? 0 : offset;
    if (end <= start) {
        return 0;
    }
    return fileio::readAt(handle, start, buffer, end - start);
}

}  // namespace tarvel
