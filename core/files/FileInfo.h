#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the file system says about names and open files. Handles are file descriptors.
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

// True when `name` names a regular file, after following links. Directories, FIFOs, sockets and
// devices are not: opening a FIFO would block the window.
bool isRegularFile(const std::string& name);
// True when `name` names a directory, after following links.
bool isDirectory(const std::string& name);

// The full path of the file a symbolic link finally names; any other name is returned as it is.
std::string followLinks(const std::string& name);

// The process's working folder, as the bytes the system gives; empty when it cannot be had (it
// was removed, or its name is longer than the system allows).
std::string currentFolder();

}  // namespace tarvel::fileio
