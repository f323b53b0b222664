#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tarvel {

// Reads the part of the region [offset, offset + count) that lies in the file into `buffer`,
// from its first byte. A region that starts before the file or reaches past its end gives only
// the bytes that exist. Returns the number of bytes read, or -1 when the read fails.
std::int64_t readRegionBytes(int handle, std::int64_t offset, std::int64_t count, char* buffer);

// Bytes a refresh reads at a time: few enough that they are still in the processor's cache when
// they are converted and indexed right after their read.
inline constexpr std::int64_t RegionPieceBytes = 256 * 1024;

// The same read in pieces of at most RegionPieceBytes, each into `buffer` from its first byte,
// as the search reads its passes: after each, `piece(from, count)` is called with the region's
// bytes [from, from + count) in the first `count` bytes of `buffer`, so that the caller can work
// on them while they are still in the processor's cache. Stops at the end of the file; a failed
// read returns -1 after the pieces read before it.
std::int64_t readRegionBytes(int handle, std::int64_t offset, std::int64_t count, char* buffer,
                             const std::function<void(std::size_t from, std::size_t count)>& piece);

}  // namespace tarvel
