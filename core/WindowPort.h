#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// The few things the region handlers ask of the window. The window implements it with widgets;
// tests implement it with a recorder.
class WindowPort {
public:
    enum class Text { FileSizeEdit, FileSizeLabel, OffsetLabel, SizeLabel };

    virtual ~WindowPort() = default;

    // Replaces the view's whole text. The bytes stay valid and unchanged until the next call, so
    // the view may show them without a copy of its own.
    virtual void replaceViewText(std::string_view text) = 0;
    virtual void setText(Text which, const std::string& text) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // A modal box with one sentence (UTF-8) and an OK button.
    virtual void showMessage(const std::string& message) = 0;
    // The save dialog: the confirmed full path, or nothing when the user cancelled.
    virtual std::optional<std::string> askSaveFileName() = 0;
};

}  // namespace tarvel
