#pragma once

#include "engine/RangeFields.h"
#include "files/CopyControl.h"
#include "files/SaveResult.h"
#include "search/SearchControl.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// The few things the region handlers ask of the window. The window implements it with widgets;
// tests implement it with a recorder.
class WindowPort {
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

    virtual ~WindowPort() = default;

    // Replaces the view's whole text. The bytes stay valid and unchanged until the next call, so
    // the view may show them without a copy of its own.
    virtual void replaceViewText(std::string_view text) = 0;
    // The same, for the region shown from the same byte of the same file after that file grew or
    // shrank on disk: the text is the one the reader has been reading, changed at its end, so the
    // view keeps their place in it (caret, selection, scroll) and stays at the end of a log that
    // it was showing the end of.
    virtual void followViewText(std::string_view text) { replaceViewText(text); }
    // The text a refresh is making, piece by piece, before it may go to replaceViewText (only if
    // it differs from the view's): `textSoFar` is what is made so far, at the address
    // replaceViewText would give, and the bytes from `from` on are new; `from` 0 starts a new
    // text. The view may index each piece while it is still in the processor's cache; what it
    // shows does not change.
    virtual void prepareViewText(std::string_view /*textSoFar*/, std::size_t /*from*/) {}
    virtual void setText(Text which, const std::string& text) = 0;
    virtual void setBusyCursor(bool busy) = 0;
    // A modal box with one sentence (UTF-8) and an OK button.
    virtual void showMessage(const std::string& message) = 0;
    // The save dialog: the confirmed full path, or nothing when the user cancelled.
    virtual std::optional<std::string> askSaveFileName() = 0;
    // The range dialog, filled with `proposed`: the range confirmed, which lies in a file of
    // `fileSize` bytes, or nothing when the user cancelled.
    virtual std::optional<FileRange> askSaveRange(const FileRange& proposed,
                                                  std::int64_t fileSize) = 0;

    // From now on the window watches the file `name` and its folder, and runs
    // RegionEngine::FollowSource, at most ten times a second, after either changes; an empty
    // name stops the watching. A window that lives for one action only (the headless bench
    // modes) has nothing to follow and keeps these two as they are.
    virtual void followSource(const std::string& /*name*/) {}
    // The engine saw the open file change without the window being told (a file system without
    // change notices): the window runs RegionEngine::FollowSource soon, as after a notice.
    virtual void sourceChanged() {}

    // Runs the scan of a search, which may take long on a big file, and gives what it returned,
    // or nothing when the user cancelled it. The scan touches nothing but the work buffer and the
    // source file, so a window may run it on another thread and stay responsive meanwhile, as long
    // as nothing else touches those two until it returns. `restOfFile` is how many bytes the scan
    // has to go through, for a display of its progress. By default it runs right here.
    using SearchScan = std::function<std::int64_t(SearchControl& control)>;
    virtual std::optional<std::int64_t> runSearch(const SearchScan& scan, std::int64_t restOfFile) {
        (void)restOfFile;
        SearchControl control;
        return scan(control);
    }

    // Runs the copy of a range save, as runSearch runs a scan: it touches nothing but the source
    // file and the target, so a window may run it on another thread while nothing else touches
    // the source, and cancel it through its control. `bytes` is how many it copies, for a display
    // of its progress. By default it runs right here.
    using RangeCopyRun = std::function<SaveResult(CopyControl& control)>;
    virtual SaveResult runCopy(const RangeCopyRun& copy, std::int64_t bytes) {
        (void)bytes;
        CopyControl control;
        return copy(control);
    }
};

}  // namespace tarvel
