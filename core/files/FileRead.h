#pragma once

#include <cstdint>

namespace tarvel::fileio {

// Reads up to `count` bytes at `offset`, retrying short reads until the end of the file.
// Returns the number of bytes read (0 at or past the end), or -1 on failure.
std::int64_t readAt(int handle, std::int64_t offset, char* buffer, std::int64_t count);

}  // namespace tarvel::fileio
