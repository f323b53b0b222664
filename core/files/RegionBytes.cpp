/*
 * Reads a region that may begin before the file or run past its end. filePartOf cuts off what lies
 * before offset 0, and both forms of readRegionBytes read the rest through readAt, one in a single
 * call, the other piece by piece with a callback.
 */
#include "files/RegionBytes.h"

#include "files/FileRead.h"

#include <algorithm>
#include <limits>

namespace tarvel {

namespace {

// The part of the region [offset, offset + count) that can lie in a file: its start and length.
struct FilePart {
    std::int64_t start = 0;
    std::int64_t length = 0;
};

FilePart filePartOf(std::int64_t offset, std::int64_t count) {
    if (count <= 0) {
        return {};
    }
    std::int64_t end;
    // Signed overflow would be undefined, so a region that runs past the largest offset is made to
    // end there.
    if (__builtin_add_overflow(offset, count, &end)) {
        end = std::numeric_limits<std::int64_t>::max();
    }
    const std::int64_t start = offset < 0 ? 0 : offset;
    // Offset -10 with count 30 gives start 0 and length 20; offset -30 with count 10 ends at -20
    // and gives length 0.
    return {start, end > start ? end - start : 0};
}

}  // namespace

std::int64_t readRegionBytes(int handle, std::int64_t offset, std::int64_t count, char* buffer) {
    const FilePart part = filePartOf(offset, count);
    if (part.length == 0) {
        return 0;
    }
    return fileio::readAt(handle, part.start, buffer, part.length);
}

std::int64_t readRegionBytes(
    int handle, std::int64_t offset, std::int64_t count, char* buffer,
    const std::function<void(std::size_t from, std::size_t count)>& piece) {
    const FilePart part = filePartOf(offset, count);
    std::int64_t done = 0;
    while (done < part.length) {
        const std::int64_t want = std::min(RegionPieceBytes, part.length - done);
        // Each piece overwrites the one before at the start of `buffer`, so the callback must use
        // the bytes before it returns.
        const std::int64_t got = fileio::readAt(handle, part.start + done, buffer, want);
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        piece(static_cast<std::size_t>(done), static_cast<std::size_t>(got));
        done += got;
        // readAt falls short only at the end of the file, so a short piece is the last and another
        // read is spared.
        if (got < want) {
            break;
        }
    }
    return done;
}

}  // namespace tarvel
