/*
 * Reads with pread, so the handle's own file position is neither used nor moved.
 */
#include "files/FileRead.h"

#include <unistd.h>
#include <cerrno>

namespace tarvel::fileio {

std::int64_t readAt(int handle, std::int64_t offset, char* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(handle, buffer + done, static_cast<std::size_t>(count - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes read in earlier rounds are not reported once a later round fails.
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

}  // namespace tarvel::fileio
