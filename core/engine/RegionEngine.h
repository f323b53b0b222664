#pragma once

#include "engine/CaretReadout.h"
#include "engine/FileNameFieldModel.h"
#include "engine/RangeFields.h"
#include "engine/RegionState.h"
#include "engine/SearchMode.h"
#include "engine/SearchTarget.h"
#include "engine/SpinFieldModel.h"
#include "engine/WindowPort.h"
#include "files/BackgroundCloser.h"
#include "files/CopyControl.h"
#include "files/FileInfo.h"
#include "files/SaveResult.h"
#include "search/SearchSource.h"
#include "text/TextEncoding.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvel {

// The search field's text as typed, and the view's encoding, in which a text is looked for.
struct SearchQuery {
    std::u32string text;
    TextEncoding encoding = TextEncoding::Windows1251;
};

// The region handlers of the window and the state they share. The three fields are models that
// the window's widgets render; writing a field from here runs that field's handler, nested, as
// an edit by the user would.
class RegionEngine {
public:
    explicit RegionEngine(WindowPort& window);

    RegionEngine(const RegionEngine&) = delete;
    RegionEngine& operator=(const RegionEngine&) = delete;

    RegionState& state() { return m_state; }
    const RegionState& state() const { return m_state; }
    FileNameFieldModel& fileName() { return m_fileName; }
    SpinFieldModel& offsetEdit() { return m_offsetEdit; }
    SpinFieldModel& sizeEdit() { return m_sizeEdit; }

    // Takes the work buffer, allocated once by the window; the view's text is reserved beside it
    // so that later refreshes never allocate.
    void adoptWorkBuffer(WorkBufferPtr buffer);
    // Releases the buffer and closes the source file, as the window closes. The source's handle
    // is closed on a thread of its own (see BackgroundCloser), which the engine waits for only
    // when it is destroyed.
    void releaseWorkBuffer();
    void closeSource();

    void FileNameChange();
    void OffsetEditChange();
    void SizeEditChange();
    void ShowRegion();
    // `text` is the search field's text in the view's code page, or nothing when it holds a
    // character that code page cannot show (such a text occurs nowhere).
    void SearchBtnClick(const std::optional<std::string>& text);
    // The button in the search's mode: in the default mode the search above, of the text's
    // bytes; in the others the first occurrence at or after the region's offset.
    void SearchBtnClick(const SearchQuery& query);
    // The first occurrence that starts after the region's offset (F3), and the last one that
    // starts before it (Shift+F3). Each moves the region as the button does, or says that there
    // is none and changes nothing. In every step and the count, a regular expression that does
    // not compile is refused by its box with the reason in the status bar, and a search that
    // gives an expression up says so there; either text stays as a count's does.
    void findNext(const SearchQuery& query);
    void findPrevious(const SearchQuery& query);
    // Counts every place in the whole file where the text starts, overlapping ones too, and says
    // in the status bar how many there are and which of them the region starts at, until the
    // region's offset next changes.
    void countOccurrencesOf(const SearchQuery& query);

    const SearchOptions& searchOptions() const { return m_searchOptions; }
    // Sets the mode and the case flag; the window shows a mode other than the default.
    void setSearchOptions(const SearchOptions& options);
    void SaveBtnClick();
    // The bytes [from, to) of the view's text, which starts at the region shown, saved as the
    // bytes of the file they show (whatever the encoding, zero bytes as zero bytes): through the
    // save dialog and by the rules of the region save, but of any length, streamed, the copy run
    // by the window with progress and cancel (WindowPort::runCopy). A cancelled copy leaves the
    // target as it was and says so in the status bar only; a failed one as the region save.
    void saveSelection(std::size_t from, std::size_t to);
    // The bytes [from, from + count) of the view's text as they are in the file, zero bytes
    // included, into `out`: how many there are. The file offset of the text's start, and the
    // file's size, for the offsets the hexadecimal view shows.
    std::int64_t readShownBytes(std::int64_t from, char* out, std::int64_t count) const;
    std::int64_t shownOffset() const { return std::max<std::int64_t>(m_shownOffset, 0); }
    // Asks for a range of the file, proposing the region, then saves it as saveSelection does.
    void saveChosenRange();

    // Where the view's caret stands in the file: `caret` is its byte in the view's text, which
    // starts at the region shown, and the selection holds `selectionLength` of the text's bytes,
    // each a byte of the file. The byte at the caret is the file's (a blank the view shows may be
    // a zero byte). Nothing while no file is open.
    std::optional<CaretPlace> caretPlace(std::size_t caret, std::size_t selectionLength) const;

    // Brings the window up to date with the open file as it now is on disk. A new size is taken
    // in as if the same file were opened again at the current region; a name that now names
    // another file (a rotated log, a file replaced by a rename) is opened again, as retyping it
    // would; a name that names nothing any more is told in the status bar while the view keeps
    // its text. Runs when the window sees the file or its folder change, and before each search
    // and save.
    void FollowSource();

    // True while a search's scan runs, possibly on another thread: the work buffer and the source
    // file are then the scan's, so nothing may refresh the view, read the file or change the
    // region until it has ended.
    bool searchRunning() const { return m_searchRunning; }
    // The same while a range save's copy runs: the source file is then the copy's.
    bool saveRunning() const { return m_saveRunning; }

    // Where a search reads the source file from; tests put a slowed or gated reader here.
    using SearchSourceFactory = std::function<std::unique_ptr<SearchSource>(int handle)>;
    void setSearchSourceFactory(SearchSourceFactory factory) {
        m_searchSource = std::move(factory);
    }
    // How a range is saved (saveRange, RangeSaver.h); tests hold the copy here until they let it
    // go.
    using RangeSave = std::function<SaveResult(int sourceHandle, const FileRange& range,
                                               const std::string& target, int& targetHandle,
                                               CopyControl& control)>;
    void setRangeSave(RangeSave save) { m_rangeSave = std::move(save); }
    // How the source's handles are closed; tests hold a close here until they let it go. Set it
    // before a file is opened: the closer it replaces finishes its closes first.
    void setSourceClose(BackgroundCloser::CloseFunction close) {
        m_closer = std::make_unique<BackgroundCloser>(std::move(close));
    }

private:
    enum class SearchStep { AtOffset, After, Before };
    // A scan of the source through the work buffer, as runSearch runs it.
    using SourceScan =
        std::function<std::int64_t(SearchSource& source, char* buffer, SearchControl& control)>;

    // What the field's text asks to look for, in the file brought up to date; nothing when the
    // text is refused (its box shown, and its reason in the status bar) or no file is open.
    std::optional<SearchTarget> searchTargetOf(const SearchQuery& query);
    void findInMode(const SearchQuery& query, SearchStep step);
    // Runs `scan` under the busy cursor, through the window (progress and cancel); `bytes` is how
    // many it goes through. Nothing when the user cancelled it.
    std::optional<std::int64_t> runScan(const SourceScan& scan, std::int64_t bytes);
    // Moves the region to start at `hit`, through the offset field, or says that nothing was
    // found when `hit` is none or lies past the file as last measured.
    void moveRegionToHit(std::int64_t hit);
    // The save dialog's name for a save, once the file has been brought up to date; nothing when
    // the user cancelled or the file no longer opens (the box then says that nothing was saved).
    std::optional<std::string> askSaveTarget();
    // The file's offset of byte `at` of the view's text.
    std::int64_t shownFileOffset(std::size_t at) const;
    // Asks for the target's name, follows the file, and saves `range` of it through runCopy.
    void saveFileRange(const FileRange& range);
    // The box that says that nothing was saved and the status bar's reason, or the resting
    // status after a save that succeeded; a cancel is told in the status bar only.
    void tellSaveResult(const SaveResult& saved);
    // Shows a search step's own text (a count, or why an expression was refused or given up) in
    // the status bar until the region's offset next changes.
    void showSearchStatus(const std::string& text);
    // That text leaves the status bar once it no longer holds.
    void forgetSearchStatus();

    // The part of an open that follows the size query: the size texts, the offset's pull-back
    // and range, then the one refresh. Runs with FileOpened false until that refresh, so the
    // nested handlers show nothing. An error part-way abandons the open without a word.
    void showSourceOfSize(std::int64_t size);
    void takeInSourceOfSize(std::int64_t size);
    // Closes the source after an error part-way through an open.
    void abandonSource();
    void setStatus(const std::string& text);
    // What the status bar says of an open file when nothing has just failed.
    std::string restingStatus() const;

    WindowPort& m_window;
    RegionState m_state;
    FileNameFieldModel m_fileName{"SourceFileName"};
    SpinFieldModel m_offsetEdit{"0", 0, 0, 1000};
    SpinFieldModel m_sizeEdit{"1000", 1, WorkBufferSize, 1000};
    // SourceSize means something only once a file has been opened; until then the offset handler
    // leaves the size field and its range alone.
    bool m_sourceKnown = false;
    // The name the open source was opened by, the file it was then, and whether that name has
    // since stopped naming anything.
    std::string m_sourceName;
    fileio::FileInfo m_sourceInfo;
    bool m_sourceGone = false;
    std::string m_status;
    // The last search step's own text while the region still starts where it was said.
    std::string m_searchStatus;
    std::int64_t m_searchStatusAt = -1;

    SearchOptions m_searchOptions;
    std::string m_searchModeShown;

    std::unique_ptr<BackgroundCloser> m_closer = std::make_unique<BackgroundCloser>();

    // Set while FollowSource takes in a new size, so that its refresh of the region shown keeps
    // the reader's place; and the file offset the view's text starts at, or -1 before any.
    bool m_following = false;
    std::int64_t m_shownOffset = -1;

    bool m_searchRunning = false;
    bool m_saveRunning = false;
    RangeSave m_rangeSave;
    SearchSourceFactory m_searchSource = [](int handle) {
        return std::make_unique<FileSearchSource>(handle);
    };
};

}  // namespace tarvel
