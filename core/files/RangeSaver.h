#pragma once

#include "files/CopyControl.h"
#include "files/SaveResult.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tarvel {

// Writes the bytes of the source file from `offset` on, `size` of them (only those the file holds
// when the save starts), into the file `target` by the rules of saveTarget (TargetSave.h), as the
// region save does, but of any length and without passing through a buffer of the caller's: the
// bytes are streamed by copyRange (RangeCopy.h), holes kept. `control`, which may be null, tells
// how far the copy has gone and stops it; a cancelled or failed save leaves the target as it was,
// or absent, and no temporary file. On the path that writes in place, a cancel acts only until
// the old bytes begin to be overwritten. `targetHandle` and `beforeNaming` as for saveRegion.
SaveResult saveRange(int sourceHandle, std::int64_t offset, std::int64_t size,
                     const std::string& target, int& targetHandle, CopyControl* control = nullptr,
                     const std::function<void()>& beforeNaming = {});

}  // namespace tarvel
