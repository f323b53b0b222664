/*
 * Wraps the system's file calls so that failures come back as plain values: -1, false, an empty
 * optional or an enum. A source enters through openSource, which checks the name and then the
 * opened handle, and is read with readAt or copyInKernel. A new file comes from createUnique or
 * createUnnamed, is filled, gets a name from linkAs or linkUnique if it has none, and can be moved
 * over another with replace. For the new contents to survive a crash, syncData belongs before that
 * move and syncFolder after it. The one state kept between calls is each thread's random
 * generator.
 */
#include "files/FileIo.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <algorithm>
#include <random>
#include <vector>

namespace tarvel::fileio {

namespace {

FileInfo toInfo(const struct stat& st) {
    FileInfo info;
    if (S_ISREG(st.st_mode)) {
        info.kind = FileInfo::Kind::Regular;
    } else if (S_ISDIR(st.st_mode)) {
        info.kind = FileInfo::Kind::Directory;
    } else if (S_ISLNK(st.st_mode)) {
        info.kind = FileInfo::Kind::Link;
    }
    info.device = st.st_dev;
    info.inode = st.st_ino;
    info.links = st.st_nlink;
    info.owner = st.st_uid;
    info.group = st.st_gid;
    info.mode = st.st_mode & 07777;
    info.size = static_cast<std::int64_t>(st.st_size);
    return info;
}

// Errors outside these two groups, such as ELOOP or EMFILE, become SystemError, and the caller
// needs the errno to tell them apart.
OpenFailure failureOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return OpenFailure::NotFound;
        case EACCES:
        case EPERM:
            return OpenFailure::NotReadable;
        default:
            return OpenFailure::SystemError;
    }
}

// The handle keeps its default of -1; error stays 0 when the refusal passes no errno along.
OpenedSource refused(OpenFailure failure, int error = 0) {
    OpenedSource result;
    result.failure = failure;
    result.error = error;
    return result;
}

}  // namespace

std::optional<FileInfo> infoOf(const std::string& name) {
    struct stat st {};
    if (name.empty() || ::stat(name.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return toInfo(st);
}

std::optional<FileInfo> linkInfoOf(const std::string& name) {
    struct stat st {};
    if (name.empty() || ::lstat(name.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return toInfo(st);
}

std::optional<FileInfo> infoOf(int handle) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) {
        return std::nullopt;
    }
    return toInfo(st);
}

std::string currentFolder() {
    std::vector<char> buffer(PATH_MAX);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return {};
    }
    return buffer.data();
}

bool namesNothing(const std::string& name) {
    struct stat st {};
    // stat has to run first, since errno means something only after it has failed. EACCES gives
    // false: the entry may exist behind a closed folder.
    return name.empty() ||
           (::stat(name.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR));
}

OpenedSource openSource(const std::string& name) {
    if (name.empty()) {
        return refused(OpenFailure::NoName);
    }
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        // Copied at once, before a later call can overwrite errno.
        const int error = errno;
        // Permission is refused here by a folder on the way, not by the file itself.
        const OpenFailure failure = failureOf(error);
        return refused(
            failure == OpenFailure::NotReadable ? OpenFailure::FolderNotAccessible : failure,
            error);
    }
    if (S_ISDIR(st.st_mode)) {
        return refused(OpenFailure::Folder);
    }
    if (!S_ISREG(st.st_mode)) {
        return refused(OpenFailure::NotRegularFile);
    }
    // O_NONBLOCK keeps a FIFO that slipped in between the check and the open from blocking; the
    // fstat below then refuses it. Regular files ignore the flag.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return refused(failureOf(error), error);
    }
    // The name may lead to another file by now, so the handle is checked too. This call also
    // refills st, so the info returned describes the file that was opened, not the one checked by
    // name.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(OpenFailure::NotRegularFile);
    }
    OpenedSource opened;
    opened.handle = fd;
    opened.info = toInfo(st);
    return opened;
}

bool isRegularFile(const std::string& name) {
    const auto info = infoOf(name);
    return info && info->kind == FileInfo::Kind::Regular;
}

bool isDirectory(const std::string& name) {
    const auto info = infoOf(name);
    return info && info->kind == FileInfo::Kind::Directory;
}

std::string followLinks(const std::string& name) {
    char resolved[PATH_MAX];
    // lstat comes first so that a name that is no link, even a relative one, is not turned into a
    // full path.
    const auto info = linkInfoOf(name);
    if (info && info->kind == FileInfo::Kind::Link &&
        ::realpath(name.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return name;
}

int openReadOnly(const std::string& name) {
    // The reason for a refusal is dropped here; callers that need it use openSource.
    return openSource(name).handle;
}

// pread leaves the handle's own position alone. With a count of 100 and a first read of 60, the
// next asks for 40 bytes at offset + 60. An error after some bytes were read still gives -1, so
// the buffer may be partly filled then.
std::int64_t readAt(int handle, std::int64_t offset, char* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(handle, buffer + done, static_cast<std::size_t>(count - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

// lseek moves the handle's position, here and in nextHole, so code that works at the current
// position, as writeAll does, cannot count on it afterwards.
std::int64_t nextData(int handle, std::int64_t offset) {
    const off_t data = ::lseek(handle, static_cast<off_t>(offset), SEEK_DATA);
    if (data >= 0) {
        return data;
    }
    // Only ENXIO says something about the data. Any other error means the holes are unknown, and
    // the offset is then treated as data.
    if (errno != ENXIO) {
        return offset;
    }
    // No data at or after the offset: a hole runs to the end, or the offset is past the end.
    struct stat st {};
    if (::fstat(handle, &st) != 0) {
        return offset;
    }
    // In a file of 1000 bytes that ends in a hole from 400 on, offset 400 gives 1000, while offset
    // 1200 gives 1200.
    return st.st_size > offset ? std::int64_t{st.st_size} : offset;
}

std::optional<std::int64_t> nextHole(int handle, std::int64_t offset) {
    const off_t hole = ::lseek(handle, static_cast<off_t>(offset), SEEK_HOLE);
    // Also catches the -1 of a failed lseek, which includes an offset at or past the end of the
    // file.
    if (hole < offset) {
        return std::nullopt;
    }
    return hole;
}

std::int64_t copyInKernel(int source, std::int64_t sourceOffset, int target,
                          std::int64_t targetOffset, std::int64_t count) {
    // The kernel advances these local copies, so neither handle's position moves. The call may
    // copy less than count, and the caller goes on from the number returned.
    loff_t from = sourceOffset;
    loff_t to = targetOffset;
    ssize_t copied = 0;
    do {
        copied = ::copy_file_range(source, &from, target, &to, static_cast<std::size_t>(count), 0);
    } while (copied < 0 && errno == EINTR);
    return copied;
}

bool copiesThroughPageCache(int handle) {
    struct statfs fs {};
    if (::fstatfs(handle, &fs) != 0) {
        return false;
    }
    // ext2, ext3 and ext4 share one magic number, so the first test covers all three.
    return fs.f_type == EXT4_SUPER_MAGIC || fs.f_type == TMPFS_MAGIC;
}

std::int64_t blockSizeOf(int handle) {
    struct stat st {};
    return ::fstat(handle, &st) == 0 ? st.st_blksize : 0;
}

// Writes at the handle's current position and advances it, unlike writeAllAt.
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
        // Without this stop, a write that makes no progress would repeat for ever.
        if (put == 0) {
            break;
        }
        done += put;
    }
    return done;
}

bool mayWrite(const std::string& name) {
    return !name.empty() && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
}

bool mayCreateIn(const std::string& folder) {
    const std::string name = folder.empty() ? "." : folder;
    // Adding an entry takes both write and search permission on the folder. AT_EACCESS checks the
    // effective ids, which are the ones a later create is judged by.
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

unsigned effectiveUser() {
    return ::geteuid();
}

bool mayGiveToGroup(unsigned group) {
    // The effective group is tested by itself because the system need not list it among the
    // supplementary groups.
    if (::geteuid() == 0 || ::getegid() == group) {
        return true;
    }
    const int count = ::getgroups(0, nullptr);
    // getgroups gives -1 on failure, which without the max would become a huge size.
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    if (count <= 0 || ::getgroups(count, groups.data()) != count) {
        return false;
    }
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

int openForWritingInPlace(const std::string& name, const FileInfo& expected) {
    // O_NONBLOCK: a FIFO without a reader fails at once instead of waiting for one; O_NOFOLLOW:
    // a link put in the file's place is not followed somewhere else.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        return -1;
    }
    // Device and inode must match, so another file put under the same name is refused. Once the
    // file is known to be the regular one expected, O_NONBLOCK is cleared, as it was only needed
    // for the open.
    const auto info = infoOf(fd);
    if (!info || info->kind != FileInfo::Kind::Regular || !info->isSameFileAs(expected) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

Reservation reserveSpace(int handle, std::int64_t size) {
    // Handled here because fallocate rejects a length of zero with EINVAL.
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
    // Every other error counts as NoSpace, not only ENOSPC.
    return errno == EOPNOTSUPP || errno == ENOSYS ? Reservation::Unsupported : Reservation::NoSpace;
}

// On false, some of the bytes may already be in the file, and the caller is not told how many.
bool writeAllAt(int handle, std::int64_t offset, const char* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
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

bool setLength(int handle, std::int64_t size) {
    // Growing the file adds a stretch that reads as zeros; shrinking it drops the bytes past size.
    return ::ftruncate(handle, static_cast<off_t>(size)) == 0;
}

bool syncData(int handle) {
    return ::fdatasync(handle) == 0;
}

// A folder that cannot be opened or synced goes unreported, so callers cannot take a return as
// proof.
void syncFolder(const std::string& folder) {
    const std::string name = folder.empty() ? "." : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

// `prefix` followed by six characters chosen at random.
std::string candidateName(const std::string& prefix) {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // One generator for each thread, so that threads need no lock and do not disturb each other's
    // state.
    thread_local std::mt19937_64 random{std::random_device{}()};
    // Both bounds are inclusive. The array holds 62 characters and a closing zero, 63 in all, so
    // the last index is 61.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
    std::string name = prefix;
    for (int i = 0; i < 6; ++i) {
        name += Letters[letter(random)];
    }
    return name;
}

// Enough tries that only a folder full of such names, or a real failure, ends the loop.
constexpr int UniqueNameTries = 100;

}  // namespace

int createUnique(const std::string& prefix, unsigned mode, std::string& name) {
    for (int attempt = 0; attempt < UniqueNameTries; ++attempt) {
        name = candidateName(prefix);
        // O_EXCL makes the test for an existing entry and the creation one step, so two processes
        // cannot both get the same name.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                              static_cast<mode_t>(mode));
        // Only a name already taken is worth another try. On failure, name is left holding the
        // last candidate.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

int createUnnamed(const std::string& folder, unsigned mode) {
    const std::string name = folder.empty() ? "." : folder;
    // Without O_EXCL, so that the file may be given a name once it is complete.
    return ::open(name.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
}

bool linkAs(int handle, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    // The /proc entry is itself a symbolic link, so AT_SYMLINK_FOLLOW is needed to link the open
    // file rather than that entry.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    // The second way would meet the same existing name. Returning here also leaves EEXIST in
    // errno, which linkUnique reads to decide on another try.
    if (errno == EEXIST) {
        return false;
    }
    return ::linkat(handle, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

bool linkUnique(int handle, const std::string& prefix, std::string& name) {
    for (int attempt = 0; attempt < UniqueNameTries; ++attempt) {
        name = candidateName(prefix);
        if (linkAs(handle, name)) {
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool setMode(int handle, unsigned mode) {
    // Unlike the mode given at creation, this one is not cut down by the umask.
    return ::fchmod(handle, static_cast<mode_t>(mode)) == 0;
}

bool setGroup(int handle, unsigned group) {
    return ::fchown(handle, static_cast<uid_t>(-1), static_cast<gid_t>(group)) == 0;
}

bool replace(const std::string& from, const std::string& to) {
    // rename works only within one file system, so a temporary file has to be made on the
    // target's.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void remove(const std::string& name) {
    ::unlink(name.c_str());
}

void close(int handle) {
    ::close(handle);
}

bool closeChecked(int handle) {
    // Linux frees the descriptor even when close reports an error, so it must not be closed a
    // second time.
    return ::close(handle) == 0;
}

}  // namespace tarvel::fileio
