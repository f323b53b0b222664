#pragma once

#include <atomic>
#include <cstdint>

namespace tarvel {

// Shared between a search that runs on a worker thread and the window that watches it: the
// window asks it to stop, the search tells how far it has gone.
struct SearchControl {
    // Set by the watcher; the search stops before its next pass and ends Cancelled.
    std::atomic<bool> cancelRequested{false};
    // Bytes of what the search reads dealt with so far: the rest of the file forward, the bytes
    // before the offset backward, the whole file for a count (skipped holes count as dealt with).
    std::atomic<std::int64_t> searched{0};
};

}  // namespace tarvel
