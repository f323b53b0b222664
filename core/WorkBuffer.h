#pragma once

#include <cstdlib>
#include <memory>

namespace tarvel {

struct WorkBufferDeleter {
    void operator()(char* bytes) const noexcept { std::free(bytes); }
};

// The one work buffer, WorkBufferSize bytes, uninitialised.
using WorkBufferPtr = std::unique_ptr<char[], WorkBufferDeleter>;

// Allocates the work buffer, or returns null when memory runs out. The buffer is aligned for huge
// pages and asks the kernel for them: the first read into it then faults in five pages instead of
// about 2,400, which is most of the cost of a first large refresh or save.
WorkBufferPtr AllocateWorkBuffer();

}  // namespace tarvel
