/*
 * Wraps the POSIX calls that test, open, read and write files, retrying calls that a signal
 * interrupts. A handle from openReadOnly serves readAt, which names its own offset and leaves the
 * descriptor's position alone; writeAll instead writes at the current position and moves it on.
 * The caller owns the handle and ends with close.
 */
#include "FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace tarvel::fileio {

bool isRegularFile(const std::string& name) {
    struct stat st {};
    return !name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int openReadOnly(const std::string& name) {
    // O_NONBLOCK keeps a FIFO that slipped in between a check and the open from blocking; the
    // fstat below then refuses it. Regular files ignore the flag.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::int64_t readAt(int handle, std::int64_t offset, char* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(handle, buffer + done, static_cast<std::size_t>(count - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Bytes read by earlier turns are not reported: an error gives -1, never a partial
            // count.
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

std::int64_t writeAll(int handle, const char* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(handle, buffer + done, static_cast<std::size_t>(count - done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Unlike readAt, an error keeps the count: if 4096 of 10000 bytes went out, 4096 is
            // returned.
            break;
        }
        // Without this stop, a write that takes nothing would be repeated for ever.
        if (put == 0) {
            break;
        }
        done += put;
    }
    return done;
}

void close(int handle) {
    ::close(handle);
}

}  // namespace tarvel::fileio
