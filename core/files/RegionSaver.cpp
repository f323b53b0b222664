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

// The target's handle, kept in the caller's variable for as long as the file is open; the
// variable gets its earlier value back when the file is closed, however the save ends.
class TargetFile {
public:
    explicit TargetFile(int& handle) : m_handle(handle), m_idle(handle) {}
    ~TargetFile() {
        if (m_open) {
            fileio::close(m_handle);
        }
        m_handle = m_idle;
    }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    // Takes the handle an open or a create returned; false when that failed.
    bool take(int handle) {
        m_handle = handle;
        m_open = handle >= 0;
        return m_open;
    }
    int handle() const { return m_handle; }
    // Closes and reports whether the close succeeded: a late write error shows here.
    bool close() {
        m_open = false;
        const bool ok = fileio::closeChecked(m_handle);
        m_handle = m_idle;
        return ok;
    }

private:
    int& m_handle;
    const int m_idle;
    bool m_open = false;
};

// The temporary file's name is of its own length, so that any name the folder takes can be
// saved; it starts with a dot, as hidden files do.
const std::string TemporaryPrefix = ".tarvel-";

bool writeByRename(const std::string& path, const std::optional<FileInfo>& existing,
                   const char* bytes, std::int64_t count, int& targetHandle) {
    TargetFile target(targetHandle);
    std::string temporary;
    // A new file is made as a plain create would make it, so the umask applies; one that is to
    // take an existing file's place is made private and given that file's mode below.
    if (!target.take(fileio::createUnique(folderPart(path) + TemporaryPrefix,
                                          existing ? 0600 : 0666, temporary))) {
        return false;
    }
    // Group before mode: a change of group clears the set-id bits.
    const int handle = target.handle();
    bool ok = (!existing || (fileio::setGroup(handle, existing->group) &&
                             fileio::setMode(handle, existing->mode))) &&
              fileio::writeAll(handle, bytes, count) == count && fileio::syncData(handle);
    ok = target.close() && ok;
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
    TargetFile target(targetHandle);
    if (!target.take(fileio::openForWritingInPlace(path, existing))) {
        return false;
    }
    const int handle = target.handle();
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
    return target.close() && ok;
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
    const std::int64_t got = readRegionBytes(sourceHandle, offset, count, buffer);
    if (got < 0) {
        return false;
    }
    return how == SavePath::Rename ? writeByRename(path, existing, buffer, got, targetHandle)
                                   : writeInPlace(path, *existing, buffer, got, targetHandle);
}

}  // namespace tarvel
