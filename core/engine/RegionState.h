#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/WorkBuffer.h"

namespace tarvel {

// Everything the region handlers share: the open source file and the chosen region. Offsets and
// sizes are 64-bit so that files of any size are shown, searched and cut correctly.
struct RegionState {
    bool FileOpened = false;
    int SourceHandle = 0;
    // The region file's handle while a save writes it (-1 when it could not be made); back to
    // its first value, 0, as soon as that file is closed, so it never names a closed handle.
    int TargetHandle = 0;
    std::int64_t SourceSize = 0;
    std::int64_t RegionOffset = 0;
    std::int64_t RegionSize = 1000;
    // Allocated once when the window is created, never resized; its bytes are not initialised.
    WorkBufferPtr WorkBuffer;
    // The text the view shows: the bytes of the last refresh with every zero byte as a blank.
    std::string RegionText;
};

}  // namespace tarvel
