#include "files/WorkBuffer.h"

#include <sys/mman.h>

namespace tarvel {

WorkBufferPtr allocateWorkBuffer() {
    constexpr std::size_t hugePage = 2 * 1024 * 1024;
    constexpr auto bytes = static_cast<std::size_t>(WorkBufferSize);
    constexpr std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    void* block = std::aligned_alloc(hugePage, rounded);
    if (block != nullptr) {
        // Only advice: without transparent huge pages the buffer works the same, a little slower.
        ::madvise(block, rounded, MADV_HUGEPAGE);
    }
    return WorkBufferPtr(static_cast<char*>(block));
}

}  // namespace tarvel
