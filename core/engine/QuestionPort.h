#pragma once

#include "engine/RangeFields.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarvel {

// What the engine asks the user, each a modal dialog that the handler waits for.
class QuestionPort {
public:
    virtual ~QuestionPort() = default;

    // A modal box with one sentence (UTF-8) and an OK button.
    virtual void showMessage(const std::string& message) = 0;
    // The save dialog: the confirmed full path, or nothing when the user cancelled.
    virtual std::optional<std::string> askSaveFileName() = 0;
    // The range dialog, filled with `proposed`: the range confirmed, which lies in a file of
    // `fileSize` bytes, or nothing when the user cancelled.
    virtual std::optional<FileRange> askSaveRange(const FileRange& proposed,
                                                  std::int64_t fileSize) = 0;
};

}  // namespace tarvel
