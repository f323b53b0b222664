#pragma once

#include <cstdint>

// The kernel's copy between two open files, and what tells whether it is worth asking for.
namespace tarvel::fileio {

// Copies up to `count` bytes from `source` at `sourceOffset` to `target` at `targetOffset` inside
// the kernel (copy_file_range): the bytes never reach this process, and a file system that can
// shares them instead of copying. Returns the number copied (0 at the source's end), or -1 with
// errno set; EXDEV, EINVAL, ENOSYS and EOPNOTSUPP among others say that it cannot here.
std::int64_t copyInKernel(int source, std::int64_t sourceOffset, int target,
                          std::int64_t targetOffset, std::int64_t count);

// Whether the file system of `handle` copies with copy_file_range only page by page through the
// cache (ext2, ext3, ext4, tmpfs), slower than reads and writes through a buffer would.
bool copiesThroughPageCache(int handle);
// The file system's block size for the file, as stat tells it; 0 when it cannot be told.
std::int64_t blockSizeOf(int handle);

}  // namespace tarvel::fileio
