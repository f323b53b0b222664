#pragma once

#include "engine/CaretReadout.h"
#include "engine/ChangeNotice.h"
#include "engine/FileNameFieldModel.h"
#include "engine/RangeFields.h"
#include "engine/RegionController.h"
#include "engine/RegionState.h"
#include "engine/SaveController.h"
#include "engine/SearchController.h"
#include "engine/SearchMode.h"
#include "engine/SearchQuery.h"
#include "engine/ShownRegion.h"
#include "engine/SourceController.h"
#include "engine/SpinFieldModel.h"
#include "engine/StatusLine.h"
#include "engine/WindowPorts.h"
#include "files/BackgroundCloser.h"
#include "files/WorkBuffer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvel {

// The handlers of the window, in front of the controllers that do their work: the region and its
// fields (RegionController), the open source (SourceController), the region shown and the caret
// (ShownRegion), the status bar (StatusLine), searching (SearchController) and saving
// (SaveController). It owns and wires them, and holds the change notice while each handler runs,
// so that its listeners hear once per action what changed.
class RegionEngine {
public:
    explicit RegionEngine(const WindowPorts& window);
    template <WholeWindow Window>
    explicit RegionEngine(Window& window) : RegionEngine(portsOf(window)) {}

    RegionEngine(const RegionEngine&) = delete;
    RegionEngine& operator=(const RegionEngine&) = delete;

    RegionState& state() { return m_region.state(); }
    const RegionState& state() const { return m_region.state(); }
    FileNameFieldModel& fileName() { return m_region.fileName(); }
    SpinFieldModel& offsetEdit() { return m_region.offsetEdit(); }
    SpinFieldModel& sizeEdit() { return m_region.sizeEdit(); }

    // The region shown, for the readouts and panels that read its bytes and the caret's place.
    const ShownRegion& shown() const { return m_shown; }

    // Whoever shows something of the engine's state listens here (see ChangeNotice).
    void addChangeListener(ChangeListener& listener) { m_notice.addListener(listener); }
    void removeChangeListener(ChangeListener& listener) { m_notice.removeListener(listener); }

    // Takes the work buffer, allocated once by the window; the region's bytes and the view's text
    // are reserved beside it so that later refreshes never allocate. Throws std::bad_alloc, and
    // takes nothing, when that room cannot be had.
    void adoptWorkBuffer(WorkBufferPtr buffer);
    // Releases the buffers and closes the source file, as the window closes. The source's handle
    // is closed on a thread of its own (see BackgroundCloser), which the engine waits for only
    // when it is destroyed.
    void releaseWorkBuffer();
    void closeSource();

    void FileNameChange();
    void OffsetEditChange();
    void SizeEditChange();
    void ShowRegion();
    // The button, in the search's mode (SearchController::SearchBtnClick).
    void SearchBtnClick(const SearchQuery& query);
    // The button's search of a text already written in the view's code page, as the default mode
    // searches it; nothing for a text that code page cannot write.
    void SearchBtnClick(const std::optional<std::string>& bytes);
    void findNext(const SearchQuery& query);
    void findPrevious(const SearchQuery& query);
    void countOccurrencesOf(const SearchQuery& query);

    const SearchOptions& searchOptions() const { return m_search.options(); }
    void setSearchOptions(const SearchOptions& options);

    void SaveBtnClick();
    void saveSelection(std::size_t from, std::size_t to);
    void saveChosenRange();

    // Moves the region to a range of the file (RegionController::goTo); false when it lies
    // outside the file.
    bool goTo(const FileRange& range);

    // The region shown (ShownRegion): its bytes as the file holds them, where it starts, and the
    // view's caret in the file.
    std::int64_t readShownBytes(std::int64_t from, char* out, std::int64_t count) const {
        return m_shown.readShownBytes(from, out, count);
    }
    std::int64_t shownOffset() const { return m_shown.shownOffset(); }
    std::optional<CaretPlace> caretPlace(std::size_t caret, std::size_t selectionLength) const {
        return m_shown.caretPlace(caret, selectionLength);
    }
    // The window reports the view's caret; its listeners hear Change::Caret.
    void caretMoved(std::size_t caret, std::size_t selectionLength);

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
    bool searchRunning() const { return m_search.running(); }
    // The same while a range save's copy runs: the source file is then the copy's.
    bool saveRunning() const { return m_save.running(); }

    // Hooks for tests: a slowed or gated search source, a held range save, a held close (set it
    // before a file is opened: the closer it replaces finishes its closes first).
    void setSearchSourceFactory(SearchController::SourceFactory factory) {
        m_search.setSourceFactory(std::move(factory));
    }
    void setRangeSave(SaveController::RangeSave save) { m_save.setRangeSave(std::move(save)); }
    void setSourceClose(BackgroundCloser::CloseFunction close) {
        m_source.setClose(std::move(close));
    }

private:
    ChangeNotice m_notice;
    StatusLine m_status;
    RegionController m_region;
    SourceController m_source;
    ShownRegion m_shown;
    SearchController m_search;
    SaveController m_save;
};

}  // namespace tarvel
