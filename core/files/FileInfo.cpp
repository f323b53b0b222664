/*
 * Looks up entries by name or by handle and turns the system's stat record into a FileInfo. The
 * three lookups differ only in the call they make (stat, lstat or fstat) and all end in toInfo.
 * The yes-or-no questions and followLinks build on them, so a failed lookup counts as no, or
 * leaves the name as it was.
 */
#include "files/FileInfo.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <vector>

namespace tarvel::fileio {

namespace {

FileInfo toInfo(const struct stat& st) {
    // The kind stays Other for FIFOs, sockets and devices.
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
    // The mask drops the file type bits: 0100644 becomes 0644.
    info.mode = st.st_mode & 07777;
    info.size = static_cast<std::int64_t>(st.st_size);
    return info;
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

bool namesNothing(const std::string& name) {
    struct stat st {};
    // A permission error gives false, since something may be there. A link whose target is missing
    // gives true, because stat follows it.
    return name.empty() ||
           (::stat(name.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR));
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
    const auto info = linkInfoOf(name);
    // realpath fails for a broken or circular link, and the name then comes back unchanged.
    if (info && info->kind == FileInfo::Kind::Link &&
        ::realpath(name.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return name;
}

std::string currentFolder() {
    std::vector<char> buffer(PATH_MAX);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        return {};
    }
    return buffer.data();
}

}  // namespace tarvel::fileio
