#pragma once

#include <cstdint>

namespace tarvel {

// The size of the file an open handle refers to, or -1 when it cannot be told: unlike a name,
// a handle goes on meaning the same file whatever is renamed or removed meanwhile.
std::int64_t QueryFileSize(int handle);

}  // namespace tarvel
