#include "files/RegionSaver.h"

#include "files/FileIo.h"
#include "files/PathName.h"
#include "files/RegionBytes.h"

#include <algorithm>
#include <optional>

namespace tarvel {

namespace {

using fileio::FileInfo;

enum class SavePath { Refused, Rename, InPlace };

bool isSameFile(int handle, const std::string& name) {
    const auto source = fileio::infoOf(handle);
    const auto target = fileio::infoOf(name);
    return source && target && source->isSameFileAs(*target);
}

// The rename keeps everything the user relies on only for a file that nothing else shares: one
// link, the saving user's own (a new file would belong to the saver), a group it can keep, and a
// folder that takes the temporary file. Anything else is written in place, as careful editors do.
SavePath pathFor(const std::string& path, const std::optional<FileInfo>& existing) {
    if (!existing) {
        return SavePath::Rename;
    }
    if (existing->kind != FileInfo::Kind::Regular || !fileio::mayWrite(path)) {
        return SavePath::Refused;
    }
    const bool plain = existing->links == 1 && existing->owner == fileio::effectiveUser() &&
                       fileio::mayGiveToGroup(existing->group) &&
                       fileio::mayCreateIn(folderPart(path));
    return plain ? SavePath::Rename : SavePath::InPlace;
}

bool writeByRename(const std::string& path, const std::optional<FileInfo>& existing,
                   const char* bytes, std::int64_t count, int& targetHandle) {
    std::string temporary = folderPart(path) + "." + baseName(path) + ".XXXXXX";
    const int handle = fileio::createUnique(temporary);
    targetHandle = handle;
    if (handle < 0) {
        return false;
    }
    // Group before mode: a change of group clears the set-id bits.
    bool ok = (!existing || fileio::setGroup(handle, existing->group)) &&
              fileio::setMode(handle, existing ? existing->mode : fileio::modeForNewFile()) &&
              fileio::writeAll(handle, bytes, count) == count && fileio::syncData(handle);
    ok = fileio::closeChecked(handle) && ok;
    ok = ok && fileio::replace(temporary, path);
    if (!ok) {
        fileio::remove(temporary);
        return false;
    }
    // The new file is in place whatever this reports; a failure here would only tell the user
    // that the old one stayed, which is not so.
    fileio::syncFolder(folderPart(path));
    return true;
}

bool writeInPlace(const std::string& path, const FileInfo& existing, const char* bytes,
                  std::int64_t count, int& targetHandle) {
    const int handle = fileio::openForWritingInPlace(path, existing);
    targetHandle = handle;
    if (handle < 0) {
        return false;
    }
    const auto opened = fileio::infoOf(handle);
    const std::int64_t oldSize = opened ? opened->size : 0;
    // Space for the new length is set aside before a byte changes; where the file system cannot
    // reserve, the part past the old end goes first, and when the disk fills there the file is
    // cut back to its old length with its old bytes. Only then are the old bytes overwritten,
    // which on an ordinary file system takes no new space.
    bool ok = opened && fileio::reserveSpace(handle, count) != fileio::Reservation::NoSpace;
    if (ok && count > oldSize) {
        ok = fileio::writeAllAt(handle, oldSize, bytes + oldSize, count - oldSize);
        if (!ok) {
            fileio::setLength(handle, oldSize);
        }
    }
    ok = ok && fileio::writeAllAt(handle, 0, bytes, std::min(count, oldSize)) &&
         (count >= oldSize || fileio::setLength(handle, count)) && fileio::syncData(handle);
    return fileio::closeChecked(handle) && ok;
}

}  // namespace

bool saveRegion(int sourceHandle, std::int64_t offset, std::int64_t size, char* buffer,
                std::int64_t bufferSize, const std::string& target, int& targetHandle) {
    // A link is written through, as a user expects, rather than replaced by a plain file.
    const std::string path = fileio::followLinks(target);
    if (path.empty() || isSameFile(sourceHandle, path)) {
        return false;
    }
    const std::optional<FileInfo> existing = fileio::linkInfoOf(path);
    const SavePath how = pathFor(path, existing);
    if (how == SavePath::Refused) {
        return false;
    }
    // Read before the target is touched, so a failed read changes nothing.
    const std::int64_t count = std::clamp<std::int64_t>(size, 0, bufferSize);
    const std::int64_t got = ReadRegionBytes(sourceHandle, offset, count, buffer);
    if (got < 0) {
        return false;
    }
    return how == SavePath::Rename ? writeByRename(path, existing, buffer, got, targetHandle)
                                   : writeInPlace(path, *existing, buffer, got, targetHandle);
}

}  // namespace tarvel
