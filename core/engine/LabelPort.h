#pragma once

#include <string>

namespace tarvel {

// The window's texts that tell of the region and the file: the size field, the hex labels beside
// the fields, and the status bar's parts.
class LabelPort {
public:
    // StatusBar1 is empty while all is well; it says why a name does not open, or that the open
    // file is gone. SearchModeLabel, the status bar's part at its right, names the search's
    // mode while it is not the default.
    enum class Text {
        FileSizeEdit,
        FileSizeLabel,
        OffsetLabel,
        SizeLabel,
        StatusBar1,
        SearchModeLabel
    };

    virtual ~LabelPort() = default;

    virtual void setText(Text which, const std::string& text) = 0;
};

}  // namespace tarvel
