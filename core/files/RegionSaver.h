#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

// Writes the bytes of the source file from `offset` on, `size` of them (at most `bufferSize`,
// and only those the file holds), through `buffer` into the file `target`. Returns false on any
// failure. `targetHandle` holds the handle of the file being written while it is open, and its
// value from before the save again once that file is closed.
//
// A link is followed to the file it names. A new target, or a plain existing one (one link, owned
// by the saving user, in a folder where the user may create files), is written as a temporary
// file beside it, with a name of its own fixed length, that takes the old file's mode and group
// (a new file's mode comes from the umask as with any create), is flushed to the disk and then
// renamed over it, so a failed save never destroys it. Any other existing target is written in
// place, so that its inode, its other links and its owner stay: the space is reserved first and the
// part past its old end is written first, so a full disk leaves the old bytes as they were.
// Refused, with nothing written: the open source file, a target the user may not write, and an
// entry that is not a regular file (a FIFO, a device, a socket, a folder, a link to nothing), which
// is never opened.
bool saveRegion(int sourceHandle, std::int64_t offset, std::int64_t size, char* buffer,
                std::int64_t bufferSize, const std::string& target, int& targetHandle);

}  // namespace tarvel
