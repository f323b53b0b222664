#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Thin wrappers over the POSIX file calls. Handles are file descriptors; -1 means failure.
namespace tarvel::fileio {

// True when `name` names a regular file, after following links. Directories, FIFOs, sockets and
// devices are not: opening a FIFO would block the window.
bool isRegularFile(const std::string& name);

// Opens a regular file read-only. Never blocks, never creates, never opens for writing.
int openReadOnly(const std::string& name);

// Reads up to `count` bytes at `offset`, retrying short reads until the end of the file.
// Returns the number of bytes read (0 at or past the end), or -1 on failure.
std::int64_t readAt(int handle, std::int64_t offset, char* buffer, std::int64_t count);

// Writes all `count` bytes; returns the number written, which is short only on failure.
std::int64_t writeAll(int handle, const char* buffer, std::int64_t count);

void close(int handle);

}  // namespace tarvel::fileio
