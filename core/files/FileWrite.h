#pragma once

#include "files/FileHandle.h"
#include "files/FileInfo.h"

#include <cstdint>
#include <string>

// Writing a target's bytes and making sure they reach the disk.
namespace tarvel::fileio {

// Opens the existing regular file `name` for writing in place, without following a link at its
// end, without blocking and without truncating it. Refuses anything that is not the regular
// file `expected` describes, so a FIFO or a device put there meanwhile is never written; the
// handle holds nothing then.
FileHandle openForWritingInPlace(const std::string& name, const FileInfo& expected);

// Writes all `count` bytes; returns the number written, which is short only on failure.
std::int64_t writeAll(int handle, const char* buffer, std::int64_t count);
// Writes all `count` bytes at `offset`; true only when every byte went out.
bool writeAllAt(int handle, std::int64_t offset, const char* buffer, std::int64_t count);

// Sets aside disk space for the first `size` bytes of the file without changing its length or
// its bytes. Unsupported where the file system has no way to reserve space.
enum class Reservation { Done, NoSpace, Unsupported };
Reservation reserveSpace(int handle, std::int64_t size);

bool setLength(int handle, std::int64_t size);

// Waits until the file's bytes are on the disk (not its times).
bool syncData(int handle);
// Waits until the folder's entries (a rename into it) are on the disk.
void syncFolder(const std::string& folder);

}  // namespace tarvel::fileio
