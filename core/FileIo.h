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

// Writes all `count` bytes; returns the number written, which is short only on failure.
std::int64_t writeAll(int handle, const char* buffer, std::int64_t count);

// Creates a new, empty file with a unique name made from `pattern` (which ends in "XXXXXX",
// replaced in place by the name chosen). Returns its handle, open for writing, or -1.
int createUnique(std::string& pattern);

// The permission bits a plain create gives a new file under the process's umask.
unsigned modeForNewFile();
bool setMode(int handle, unsigned mode);

// Moves `from` over `to` in one step; `to`, if it existed, is gone.
bool replace(const std::string& from, const std::string& to);
void remove(const std::string& name);

void close(int handle);
// Closes and reports whether the close succeeded: a late write error shows here.
bool closeChecked(int handle);

}  // namespace tarvel::fileio
