#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The core's one door to the file system: every POSIX file call of the program is made here, so
// that the rules about links, FIFOs and blocking live in one place. Handles are file descriptors;
// -1 means failure.
namespace tarvel::fileio {

// What the file system records for an entry.
struct FileInfo {
    enum class Kind { Regular, Directory, Link, Other };
    Kind kind = Kind::Other;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t links = 0;
    unsigned owner = 0;
    unsigned group = 0;
    unsigned mode = 0;  // the permission bits, 07777
    std::int64_t size = 0;

    bool isSameFileAs(const FileInfo& other) const {
        return device == other.device && inode == other.inode;
    }
};

// The entry `name` leads to, links followed; nothing when there is none.
std::optional<FileInfo> infoOf(const std::string& name);
// The entry `name` itself: a symbolic link is reported as a link.
std::optional<FileInfo> linkInfoOf(const std::string& name);
// The file an open handle refers to.
std::optional<FileInfo> infoOf(int handle);

// True when `name` names nothing (no entry, or a part of its folder is not a folder), rather than
// naming something that cannot be looked up.
bool namesNothing(const std::string& name);

// The process's working folder, as the bytes the system gives; empty when it cannot be had (it
// was removed, or its name is longer than the system allows).
std::string currentFolder();

// Why a name does not open as a source file.
enum class OpenFailure {
    None,
    NoName,
    NotFound,
    Folder,
    NotRegularFile,
    NotReadable,
    // A folder on the way to the file may not be searched.
    FolderNotAccessible,
    // Any other refusal of the system; its errno says which.
    SystemError,
};

// A source file opened by name, or why it did not open.
struct OpenedSource {
    int handle = -1;
    OpenFailure failure = OpenFailure::None;
    int error = 0;
    // The file opened, from its handle.
    FileInfo info;
};

// Opens `name` read-only as a source: a regular file after following links. Folders, FIFOs,
// sockets and devices are refused without being opened. Never blocks, never creates.
OpenedSource openSource(const std::string& name);

// True when `name` names a regular file, after following links. Directories, FIFOs, sockets and
// devices are not: opening a FIFO would block the window.
bool isRegularFile(const std::string& name);
// True when `name` names a directory, after following links.
bool isDirectory(const std::string& name);

// The full path of the file a symbolic link finally names; any other name is returned as it is.
std::string followLinks(const std::string& name);

// Opens a regular file read-only. Never blocks, never creates, never opens for writing.
int openReadOnly(const std::string& name);

// Reads up to `count` bytes at `offset`, retrying short reads until the end of the file.
// Returns the number of bytes read (0 at or past the end), or -1 on failure.
std::int64_t readAt(int handle, std::int64_t offset, char* buffer, std::int64_t count);

// Where the holes of a sparse file are, by lseek's SEEK_DATA and SEEK_HOLE. `nextData`: the first
// offset at or after `offset` that is not in a hole; the file's size when a hole runs from there
// to the end; `offset` itself when it lies at or past the end or the file system cannot tell.
// `nextHole`: the first offset at or after `offset` where a hole begins, the file's size when
// none does (the end counts as one); nothing when the file system cannot tell.
std::int64_t nextData(int handle, std::int64_t offset);
std::optional<std::int64_t> nextHole(int handle, std::int64_t offset);

// Copies up to `count` bytes from `source` at `sourceOffset` to `target` at `targetOffset` inside
// the kernel (copy_file_range): the bytes never reach this process, and a file system that can
// shares them instead of copying. Returns the number copied (0 at the source's end), or -1 with
// errno set; EXDEV, EINVAL, ENOSYS and EOPNOTSUPP among others say that it cannot here.
std::int64_t copyInKernel(int source, std::int64_t sourceOffset, int target,
                          std::int64_t targetOffset, std::int64_t count);

// Whether the file system of `handle` copies with copy_file_range only page by page through the
// cache (ext2, ext3, ext4, tmpfs), slower than reads and writes through a buffer would.
bool copiesThroughPageCache(int handle);
// The file system's block size for the file, as stat tells it; 0 when it cannot be told.
std::int64_t blockSizeOf(int handle);

// Writes all `count` bytes; returns the number written, which is short only on failure.
std::int64_t writeAll(int handle, const char* buffer, std::int64_t count);

// Whether this process may write the existing entry `name`, or create entries in the folder
// `folder` (an empty folder is the current one). Root may write everything.
bool mayWrite(const std::string& name);
bool mayCreateIn(const std::string& folder);
// The user the process acts as: the owner of the files it creates.
unsigned effectiveUser();
// Whether this process may give a file it owns to `group`.
bool mayGiveToGroup(unsigned group);

// Opens the existing regular file `name` for writing in place, without following a link at its
// end, without blocking and without truncating it. Refuses anything that is not the regular
// file `expected` describes, so a FIFO or a device put there meanwhile is never written.
int openForWritingInPlace(const std::string& name, const FileInfo& expected);

// Sets aside disk space for the first `size` bytes of the file without changing its length or
// its bytes. Unsupported where the file system has no way to reserve space.
enum class Reservation { Done, NoSpace, Unsupported };
Reservation reserveSpace(int handle, std::int64_t size);

// Writes all `count` bytes at `offset`; true only when every byte went out.
bool writeAllAt(int handle, std::int64_t offset, const char* buffer, std::int64_t count);
bool setLength(int handle, std::int64_t size);

// Waits until the file's bytes are on the disk (not its times).
bool syncData(int handle);
// Waits until the folder's entries (a rename into it) are on the disk.
void syncFolder(const std::string& folder);

// Creates a new, empty file named `prefix` followed by six characters chosen so that no entry
// has that name yet, and sets `name` to that name. `mode` is given as to a plain create, so the
// umask applies to it. Returns its handle, open for writing, or -1.
int createUnique(const std::string& prefix, unsigned mode, std::string& name);

// Creates a new file in `folder` (an empty folder is the current one) that has no name: it
// vanishes with its last close unless linkAs gives it one, so a crash leaves nothing behind.
// `mode` is given as to a plain create, so the umask applies to it. Returns its handle, open
// for writing, or -1 where the file system cannot make such files (or the folder refuses).
int createUnnamed(const std::string& folder, unsigned mode);
// Gives the open file `handle` the new name `name`, which must not exist yet. Through
// /proc/self/fd, which any user may do with a file of their own; without /proc, through the
// handle itself, which older kernels allow only to a privileged process.
bool linkAs(int handle, const std::string& name);
// Gives the open file `handle` a new name made as createUnique makes one and sets `name` to it.
bool linkUnique(int handle, const std::string& prefix, std::string& name);

bool setMode(int handle, unsigned mode);
bool setGroup(int handle, unsigned group);

// Moves `from` over `to` in one step; `to`, if it existed, is gone.
bool replace(const std::string& from, const std::string& to);
void remove(const std::string& name);

void close(int handle);
// Closes and reports whether the close succeeded: a late write error shows here.
bool closeChecked(int handle);

}  // namespace tarvel::fileio
