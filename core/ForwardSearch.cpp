#include "ForwardSearch.h"

#include "BufferToText.h"
#include "FileIo.h"

#include <algorithm>
#include <cstring>

namespace tarvel {

std::int64_t FindForward(int handle, std::int64_t from, std::string_view pattern, char* buffer,
                         std::int64_t bufferSize) {
    const auto patternSize = static_cast<std::int64_t>(pattern.size());
    if (patternSize == 0 || patternSize > bufferSize) {
        return -1;
    }
    std::int64_t bufferStart = std::max<std::int64_t>(from, 0);  // file offset of buffer[0]
    std::int64_t carried = 0;
    for (;;) {
        const std::int64_t got =
            fileio::readAt(handle, bufferStart + carried, buffer + carried, bufferSize - carried);
        if (got <= 0) {
            return -1;
        }
        ZerosToBlanks(buffer + carried, static_cast<std::size_t>(got));
        const std::int64_t filled = carried + got;
        const void* hit =
            ::memmem(buffer, static_cast<std::size_t>(filled), pattern.data(), pattern.size());
        if (hit != nullptr) {
            return bufferStart + (static_cast<const char*>(hit) - buffer);
        }
        // Keep the bytes that could still begin an occurrence ending in the next pass.
        carried = std::min(patternSize - 1, filled);
        std::memmove(buffer, buffer + filled - carried, static_cast<std::size_t>(carried));
        bufferStart += filled - carried;
    }
}

}  // namespace tarvel
