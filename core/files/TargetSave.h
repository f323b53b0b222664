#pragma once

#include "files/SaveResult.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tarvel {

// Which part of the target a writer fills. Fresh: it reads as zeros now (a new file, or past an
// existing file's old end), so what is zero in the source may be left out, and a cancel may stop
// the writing there. Old: it holds the old file's bytes, every one of which must be overwritten;
// once the first is, the old file is changing, so nothing stops the writing but a failure. A
// writer of the old part that gives SaveFailure::Cancelled has written nothing.
enum class TargetArea { Fresh, Old };

// What a save writes into its target: the bytes, apart from the rules of where and how.
class TargetBytes {
public:
    virtual ~TargetBytes() = default;

    // Runs once the target is known to be writable and before it is touched, so a failure here
    // (a failed read of the source) changes nothing.
    virtual SaveResult prepare() = 0;
    // The target's length once written.
    virtual std::int64_t length() const = 0;
    // Writes the target's bytes [from, to) at those offsets of `handle`; afterwards the file is at
    // least `to` bytes long.
    virtual SaveResult write(int handle, std::int64_t from, std::int64_t to, TargetArea area) = 0;
};

// Writes `bytes` into the file `target` by the rules every save keeps. Returns why it failed, if
// it did. `targetHandle` holds the handle of the file being written while it is open, and its
// value from before the save again once that file is closed.
//
// A link is followed to the file it names. A new target, or a plain existing one (one link, owned
// by the saving user, in a folder where the user may create files), is written as a new file
// beside it that takes the old file's mode and group (a new file's mode comes from the umask as
// with any create), is flushed to the disk and then takes the target's name, so a failed or
// cancelled save never destroys it. Where the file system allows, that file has no name until it
// is complete, so a save killed while it writes leaves the old target or the new one and nothing
// else: a new target gets its name at once; a name cannot be linked over a file, so an existing
// one is replaced by a rename from a temporary name given just before (a kill between those two
// calls is the one moment that leaves that name). Elsewhere the file is written under a temporary
// name of its own fixed length and renamed. Any other existing target is written in place, so
// that its inode, its other links and its owner stay: the space is reserved first and the part
// past its old end is written first, so a full disk (or a cancel) there leaves the old bytes as
// they were; the old bytes are overwritten last. Refused, with nothing written: the open source
// file, a target the user may not write, and an entry that is not a regular file (a FIFO, a
// device, a socket, a folder, a link to nothing), which is never opened.
//
// `beforeNaming` runs when a new file is written and flushed, before it is given the target's
// name: a test looks at the folder there, as a crash at that moment would leave it.
SaveResult saveTarget(int sourceHandle, const std::string& target, int& targetHandle,
                      TargetBytes& bytes, const std::function<void()>& beforeNaming = {});

}  // namespace tarvel
