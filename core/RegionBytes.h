#pragma once

#include <cstdint>

namespace tarvel {

// Reads the part of the region [offset, offset + count) that lies in the file into `buffer`,
// from its first byte. A region that starts before the file or reaches past its end gives only
// the bytes that exist. Returns the number of bytes read, or -1 when the read fails.
std::int64_t ReadRegionBytes(int handle, std::int64_t offset, std::int64_t count, char* buffer);

}  // namespace tarvel
