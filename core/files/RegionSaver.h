#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tarvel {

// Why a save wrote nothing.
enum class SaveFailure {
    None,
    // The target is the open source file, under whatever name.
    SourceFile,
    Folder,
    // A FIFO, a device, a socket, a link to nothing.
    NotRegularFile,
    // An existing file the user may not write.
    ReadOnly,
    // The source file could not be read; the errno says why.
    ReadFailed,
    // The system refused to write the target; the errno says why (a full disk among others).
    SystemError,
};

struct SaveResult {
    SaveFailure failure = SaveFailure::None;
    int error = 0;

    explicit operator bool() const { return failure == SaveFailure::None; }
};

// Writes the bytes of the source file from `offset` on, `size` of them (at most `bufferSize`,
// and only those the file holds), through `buffer` into the file `target`. Returns why it
// failed, if it did. `targetHandle` holds the handle of the file being written while it is
// open, and its value from before the save again once that file is closed.
//
// A link is followed to the file it names. A new target, or a plain existing one (one link, owned
// by the saving user, in a folder where the user may create files), is written as a new file
// beside it that takes the old file's mode and group (a new file's mode comes from the umask as
// with any create), is flushed to the disk and then takes the target's name, so a failed save
// never destroys it. Where the file system allows, that file has no name until it is complete,
// so a save killed while it writes leaves the old target or the new one and nothing else: a new
// target gets its name at once; a name cannot be linked over a file, so an existing one is
// replaced by a rename from a temporary name given just before (a kill between those two calls
// is the one moment that leaves that name). Elsewhere the file is written under a temporary name
// of its own fixed length and renamed. Any other existing target is written in place, so that its
// inode, its other links and its owner stay: the space is reserved first and the part past its old
// end is written first, so a full disk leaves the old bytes as they were. Refused, with nothing
// written: the open source file, a target the user may not write, and an entry that is not a
// regular file (a FIFO, a device, a socket, a folder, a link to nothing), which is never opened.
//
// `beforeNaming` runs when a new file is written and flushed, before it is given the target's
// name: a test looks at the folder there, as a crash at that moment would leave it.
SaveResult saveRegion(int sourceHandle, std::int64_t offset, std::int64_t size, char* buffer,
                      std::int64_t bufferSize, const std::string& target, int& targetHandle,
                      const std::function<void()>& beforeNaming = {});

}  // namespace tarvel
