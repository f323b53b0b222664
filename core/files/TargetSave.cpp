#include "files/TargetSave.h"

#include "files/FileAccess.h"
#include "files/FileHandle.h"
#include "files/FileInfo.h"
#include "files/FileWrite.h"
#include "files/NewFile.h"
#include "files/PathName.h"

#include <cerrno>

#include <algorithm>
#include <optional>
#include <utility>

namespace tarvel {

namespace {

using fileio::FileInfo;

enum class SavePath { Refused, Rename, InPlace };

SaveResult refused(SaveFailure failure) {
    return {failure, 0};
}

// The system's refusal that just happened; taken before anything else can change errno.
SaveResult systemFailure() {
    return {SaveFailure::SystemError, errno};
}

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

// Why an existing entry is refused.
SaveFailure refusalOf(const FileInfo& existing) {
    switch (existing.kind) {
        case FileInfo::Kind::Directory:
            return SaveFailure::Folder;
        case FileInfo::Kind::Regular:
            return SaveFailure::ReadOnly;
        default:
            return SaveFailure::NotRegularFile;
    }
}

// The target's handle, kept in the caller's variable for as long as the file is open; the
// variable gets its earlier value back when the file is closed, however the save ends.
class TargetFile {
public:
    explicit TargetFile(int& handle) : m_handle(handle), m_idle(handle) {}
    ~TargetFile() {
        m_file = fileio::FileHandle();
        m_handle = m_idle;
    }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    // Takes the handle an open or a create returned; false when that failed.
    bool take(fileio::FileHandle file) {
        m_file = std::move(file);
        m_handle = m_file.get();
        return m_file.isOpen();
    }
    int handle() const { return m_handle; }
    // Closes and reports whether the close succeeded: a late write error shows here.
    bool close() {
        const bool ok = m_file.closeChecked();
        m_handle = m_idle;
        return ok;
    }

private:
    int& m_handle;
    const int m_idle;
    fileio::FileHandle m_file;
};

// The temporary file's name is of its own length, so that any name the folder takes can be
// saved; it starts with a dot, as hidden files do.
const std::string TemporaryPrefix = ".tarvel-";

// A new file is made as a plain create would make it, so the umask applies; one that is to take
// an existing file's place is made private and given that file's mode by fill.
unsigned modeOfNewFile(const std::optional<FileInfo>& existing) {
    return existing ? 0600 : 0666;
}

// Gives the new file the existing file's group and mode, writes the bytes and flushes them.
SaveResult fill(int handle, const std::optional<FileInfo>& existing, TargetBytes& bytes) {
    // Group before mode: a change of group clears the set-id bits.
    if (existing &&
        !(fileio::setGroup(handle, existing->group) && fileio::setMode(handle, existing->mode))) {
        return systemFailure();
    }
    if (const SaveResult written = bytes.write(handle, 0, bytes.length(), TargetArea::Fresh);
        !written) {
        return written;
    }
    if (!fileio::syncData(handle)) {
        return systemFailure();
    }
    return {};
}

// The new file, written without a name and given one only when complete. Nothing when the file
// system cannot make such a file or the file cannot be given a name here (no /proc and no
// privilege): the caller then writes it under a temporary name.
std::optional<SaveResult> writeUnnamed(const std::string& path,
                                       const std::optional<FileInfo>& existing, TargetBytes& bytes,
                                       int& targetHandle,
                                       const std::function<void()>& beforeNaming) {
    TargetFile target(targetHandle);
    const std::string folder = folderPart(path);
    if (!target.take(fileio::createUnnamed(folder, modeOfNewFile(existing)))) {
        return std::nullopt;
    }
    const int handle = target.handle();
    // A failed write here would fail the same under a name; the file vanishes with its handle.
    if (const SaveResult filled = fill(handle, existing, bytes); !filled) {
        return filled;
    }
    if (beforeNaming) {
        beforeNaming();
    }
    // A new target takes its name at once. A name cannot be linked over an existing file, so its
    // replacement gets a temporary name just before the rename; the same for a new target whose
    // name something took meanwhile, which is replaced as it would have been.
    const bool named = !existing && fileio::linkAs(handle, path);
    std::string temporary;
    if (!named && !fileio::linkUnique(handle, folder + TemporaryPrefix, temporary)) {
        return std::nullopt;
    }
    const std::string& linked = named ? path : temporary;
    if (!target.close()) {
        const SaveResult failed = systemFailure();
        fileio::remove(linked);
        return failed;
    }
    if (!named && !fileio::replace(temporary, path)) {
        const SaveResult failed = systemFailure();
        fileio::remove(temporary);
        return failed;
    }
    // The new file is in place whatever this reports; a failure here would only tell the user
    // that the old one stayed, which is not so.
    fileio::syncFolder(folder);
    return SaveResult{};
}

// The new file, written under a temporary name and renamed over the target: where the file
// system cannot make a file without a name.
SaveResult writeNamed(const std::string& path, const std::optional<FileInfo>& existing,
                      TargetBytes& bytes, int& targetHandle,
                      const std::function<void()>& beforeNaming) {
    TargetFile target(targetHandle);
    std::string temporary;
    if (!target.take(fileio::createUnique(folderPart(path) + TemporaryPrefix,
                                          modeOfNewFile(existing), temporary))) {
        return systemFailure();
    }
    SaveResult result = fill(target.handle(), existing, bytes);
    if (!target.close() && result) {
        result = systemFailure();
    }
    if (result && beforeNaming) {
        beforeNaming();
    }
    if (result && !fileio::replace(temporary, path)) {
        result = systemFailure();
    }
    if (!result) {
        fileio::remove(temporary);
        return result;
    }
    fileio::syncFolder(folderPart(path));
    return result;
}

SaveResult writeByRename(const std::string& path, const std::optional<FileInfo>& existing,
                         TargetBytes& bytes, int& targetHandle,
                         const std::function<void()>& beforeNaming) {
    if (auto unnamed = writeUnnamed(path, existing, bytes, targetHandle, beforeNaming)) {
        return *unnamed;
    }
    return writeNamed(path, existing, bytes, targetHandle, beforeNaming);
}

SaveResult writeInPlace(const std::string& path, const FileInfo& existing, TargetBytes& bytes,
                        int& targetHandle) {
    TargetFile target(targetHandle);
    if (!target.take(fileio::openForWritingInPlace(path, existing))) {
        return systemFailure();
    }
    const int handle = target.handle();
    const auto opened = fileio::infoOf(handle);
    if (!opened) {
        return systemFailure();
    }
    const std::int64_t oldSize = opened->size;
    const std::int64_t count = bytes.length();
    // Space for the new length is set aside before a byte changes; where the file system cannot
    // reserve, the part past the old end goes first, and when the disk fills there the file is
    // cut back to its old length with its old bytes. Only then are the old bytes overwritten,
    // which on an ordinary file system takes no new space.
    if (fileio::reserveSpace(handle, count) == fileio::Reservation::NoSpace) {
        return systemFailure();
    }
    if (count > oldSize) {
        if (const SaveResult tail = bytes.write(handle, oldSize, count, TargetArea::Fresh); !tail) {
            fileio::setLength(handle, oldSize);
            return tail;
        }
    }
    SaveResult result = bytes.write(handle, 0, std::min(count, oldSize), TargetArea::Old);
    if (result.failure == SaveFailure::Cancelled) {
        // Cancelled before an old byte changed: only the part past the old end goes again.
        fileio::setLength(handle, oldSize);
        target.close();
        return result;
    }
    if (result &&
        (!(count >= oldSize || fileio::setLength(handle, count)) || !fileio::syncData(handle))) {
        result = systemFailure();
    }
    if (!target.close() && result) {
        result = systemFailure();
    }
    return result;
}

}  // namespace

SaveResult saveTarget(int sourceHandle, const std::string& target, int& targetHandle,
                      TargetBytes& bytes, const std::function<void()>& beforeNaming) {
    // A link is written through, as a user expects, rather than replaced by a plain file.
    const std::string path = fileio::followLinks(target);
    if (path.empty()) {
        return {SaveFailure::SystemError, ENOENT};
    }
    if (isSameFile(sourceHandle, path)) {
        return refused(SaveFailure::SourceFile);
    }
    const std::optional<FileInfo> existing = fileio::linkInfoOf(path);
    const SavePath how = pathFor(path, existing);
    if (how == SavePath::Refused) {
        return refused(refusalOf(*existing));
    }
    if (const SaveResult prepared = bytes.prepare(); !prepared) {
        return prepared;
    }
    return how == SavePath::Rename
               ? writeByRename(path, existing, bytes, targetHandle, beforeNaming)
               : writeInPlace(path, *existing, bytes, targetHandle);
}

}  // namespace tarvel
