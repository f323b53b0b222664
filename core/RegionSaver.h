#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

// Writes the bytes of the source file from `offset` on, `size` of them (at most `bufferSize`,
// and only those the file holds), through `buffer` into the file `target`. The bytes go to a
// temporary file in the target's folder that replaces the target only once all of them are
// written, so a failed save never destroys an existing file and leaves nothing behind. The open
// source file itself is refused as a target. `targetHandle` holds the temporary file's handle while
// it is written. Returns false on any failure.
bool SaveRegion(int sourceHandle, std::int64_t offset, std::int64_t size, char* buffer,
                std::int64_t bufferSize, const std::string& target, int& targetHandle);

}  // namespace tarvel
