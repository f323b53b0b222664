#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tarvel {

// Size of the one work buffer, the size field's largest value, the length of one search pass and
// the most bytes the view ever shows.
inline constexpr std::int64_t WorkBufferSize = 10'000'000;

struct WorkBufferDeleter {
    void operator()(char* bytes) const noexcept { std::free(bytes); }
};

// The one work buffer, WorkBufferSize bytes, uninitialised.
using WorkBufferPtr = std::unique_ptr<char[], WorkBufferDeleter>;

// Allocates the work buffer, or returns null when memory runs out. The buffer is aligned for huge
// pages and asks the kernel for them: the first read into it then faults in five pages instead of
// about 2,400, which is most of the cost of a first large refresh or save.
WorkBufferPtr allocateWorkBuffer();

}  // namespace tarvel
