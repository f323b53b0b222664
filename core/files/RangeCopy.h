#pragma once

#include "files/CopyControl.h"
#include "files/TargetSave.h"

#include <cstdint>

namespace tarvel {

// The most bytes copied between two looks at the control: a cancel acts within one such block.
inline constexpr std::int64_t CopyBlockBytes = 4 * 1024 * 1024;
// The buffer that bytes go through where the kernel does not copy them: small enough that what a
// read put there is still in the processor's cache when it is written, which doubles the speed
// against a buffer of a whole block.
inline constexpr std::int64_t CopyBufferBytes = 1024 * 1024;

// Copies `count` bytes of `source` from `sourceOffset` to `target` at `targetOffset`, in blocks
// of at most CopyBlockBytes. The blocks are copied by the kernel (copy_file_range: no pass through
// this process, and a reflink where the file system shares blocks) where that is worth it: not
// where the target's file system can only copy page by page through the cache (ext4, tmpfs), nor
// where the two offsets lie at different places within a file-system block, so no block can be
// shared; there, and where the kernel says it cannot, the bytes go through reads and writes of
// CopyBufferBytes. `control->way` may force either. Into a Fresh area the source's
// holes (SEEK_DATA, SEEK_HOLE) are left out and the target is made long enough at the end, so
// they stay holes; between blocks the copy adds to `control->copied` and stops, giving
// SaveFailure::Cancelled, when `control->cancelRequested` is set. Into an Old area every byte is
// written and nothing stops it but a failure. A source that ends before the range does fails as a
// read would. `control` may be null.
SaveResult copyRange(int source, std::int64_t sourceOffset, int target, std::int64_t targetOffset,
                     std::int64_t count, TargetArea area, CopyControl* control);

}  // namespace tarvel
