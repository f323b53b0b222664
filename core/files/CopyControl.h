#pragma once

#include <atomic>
#include <cstdint>

namespace tarvel {

// How a range copy moves its blocks. Fastest: by the kernel where that can share the blocks or
// copy them without a pass through memory (copy_file_range), else through a buffer; the others
// force one way, for tests of each.
enum class CopyWay { Fastest, InKernel, ThroughBuffer };

// Shared between a range copy that runs on a worker thread and whoever watches it: the watcher
// asks it to stop, the copy tells how far it has gone.
struct CopyControl {
    // Set by the watcher; the copy stops before its next block and gives SaveFailure::Cancelled.
    std::atomic<bool> cancelRequested{false};
    // Bytes of the range dealt with so far (skipped holes count as dealt with).
    std::atomic<std::int64_t> copied{0};
    // Set before the copy starts.
    CopyWay way = CopyWay::Fastest;
};

}  // namespace tarvel
