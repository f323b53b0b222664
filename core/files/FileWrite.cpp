/*
 * Opens existing files for overwriting, writes to them, reserves space, sets lengths and flushes
 * to disk. The functions share no state beyond the handle passed in. writeAll writes at the
 * handle's file position and moves it, while writeAllAt takes an offset of its own. syncFolder
 * alone tells its caller nothing of a failure.
 */
#include "files/FileWrite.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace tarvel::fileio {

FileHandle openForWritingInPlace(const std::string& name, const FileInfo& expected) {
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one; O_NOFOLLOW:
    // a link put in the file's place is not followed somewhere else.
    FileHandle file(
        ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!file.isOpen()) {
        return file;
    }
    const int fd = file.get();
    const auto info = infoOf(fd);
    // These checks look at the open handle, not the name, so a rename after the open cannot change
    // what they apply to. O_NONBLOCK served only the open and is cleared here; if that fails, the
    // file is refused too.
    if (!info || info->kind != FileInfo::Kind::Regular || !info->isSameFileAs(expected) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        return {};
    }
    return file;
}

std::int64_t writeAll(int handle, const char* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(handle, buffer + done, static_cast<std::size_t>(count - done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // Trying again after a write that takes nothing could loop without end, so it ends the
        // loop with a short count.
        if (put == 0) {
            break;
        }
        done += put;
    }
    return done;
}

bool writeAllAt(int handle, std::int64_t offset, const char* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        // When 4 of 10 bytes for offset 100 are written, the next round writes the other 6 at
        // offset 104.
        const ssize_t put = ::pwrite(handle, buffer + done, static_cast<std::size_t>(count - done),
                                     static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return false;
        }
        done += put;
    }
    return true;
}

Reservation reserveSpace(int handle, std::int64_t size) {
    // fallocate rejects a length of zero with EINVAL, which would come out below as NoSpace.
    if (size <= 0) {
        return Reservation::Done;
    }
    int result = 0;
    do {
        result = ::fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return Reservation::Done;
    }
    return errno == EOPNOTSUPP || errno == ENOSYS ? Reservation::Unsupported : Reservation::NoSpace;
}

bool setLength(int handle, std::int64_t size) {
    return ::ftruncate(handle, static_cast<off_t>(size)) == 0;
}

bool syncData(int handle) {
    return ::fdatasync(handle) == 0;
}

void syncFolder(const std::string& folder) {
    // open refuses an empty path, so an empty folder has to become the current one.
    const std::string name = folder.empty() ? "." : folder;
    const FileHandle opened(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.isOpen()) {
        ::fsync(opened.get());
    }
}

}  // namespace tarvel::fileio
