#pragma once

#include "files/SaveResult.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tarvel {

// Writes the bytes of the source file from `offset` on, `size` of them (at most `bufferSize`,
// and only those the file holds), through `buffer` into the file `target`, by the rules of
// saveTarget (TargetSave.h): refused targets, a new file renamed into place, or in place. The
// bytes are read whole before the target is touched, so a failed read changes nothing. Returns
// why it failed, if it did. `targetHandle` holds the handle of the file being written while it is
// open, and its value from before the save again once that file is closed.
//
// `beforeNaming` runs when a new file is written and flushed, before it is given the target's
// name: a test looks at the folder there, as a crash at that moment would leave it.
SaveResult saveRegion(int sourceHandle, std::int64_t offset, std::int64_t size, char* buffer,
                      std::int64_t bufferSize, const std::string& target, int& targetHandle,
                      const std::function<void()>& beforeNaming = {});

}  // namespace tarvel
