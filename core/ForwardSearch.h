#pragma once

#include <cstdint>
#include <string_view>

namespace tarvel {

// Finds the first occurrence of `pattern` in the file behind `handle` that starts at or after
// `from`, reading passes of up to `bufferSize` bytes into `buffer`. A blank in the pattern
// matches a blank or a zero byte; every other byte only itself. The last bytes of each pass are
// carried into the next, so an occurrence across a pass boundary is found: the result is that of
// one search over the whole rest of the file. Returns the occurrence's offset, or -1 when there
// is none or a read fails. Memory use does not grow with the file.
std::int64_t FindForward(int handle, std::int64_t from, std::string_view pattern, char* buffer,
                         std::int64_t bufferSize);

}  // namespace tarvel
