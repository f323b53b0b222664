#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

// The size that the file system records for `name` (links followed), or -1 when there is no
// such entry. A relative name is taken from the current directory.
std::int64_t QueryFileSize(const std::string& name);
// The size of the file an open handle refers to, or -1 when it cannot be told: unlike a name,
// a handle goes on meaning the same file whatever is renamed or removed meanwhile.
std::int64_t QueryFileSize(int handle);

}  // namespace tarvel
