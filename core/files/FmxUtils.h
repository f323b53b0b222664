#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

// The size that the file system records for `name` (links followed), or -1 when there is no
// such entry. A relative name is taken from the current directory.
std::int64_t QueryFileSize(const std::string& name);

}  // namespace tarvel
