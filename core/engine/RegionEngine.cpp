/*
 * Passes the window's actions on to the controllers, with a hold on the change notice for as long
 * as each handler runs. A controller that writes a field comes back in here through the callbacks
 * set in the constructor, so handlers and their holds nest. The controllers share one RegionState,
 * kept by the region controller. Searches and the region save work in its buffer, so
 * adoptWorkBuffer has to come before them.
 */
#include "engine/RegionEngine.h"

namespace tarvel {

// Members are built in the order the header declares them, so each controller has to stand there
// after the ones it is given here.
RegionEngine::RegionEngine(const WindowPorts& window)
    : m_status(window.labels),
      m_region(window.labels, m_status),
      m_source(m_region, m_status, window.follow, m_notice),
      m_shown(m_region.state(), m_source, window.view, window.work, window.follow, m_notice),
      m_search(m_region, m_source, m_status, window.questions, window.work, m_notice),
      m_save(m_region, m_source, m_shown, m_status, window.questions, window.work) {
    // Each field's write runs its handler through the front, so that a cascade the engine starts
    // itself is told as one change, as the user's edit is.
    m_region.fileName().setOnChange([this] { FileNameChange(); });
    m_region.offsetEdit().setOnChange([this] { OffsetEditChange(); });
    m_region.sizeEdit().setOnChange([this] { SizeEditChange(); });
    // Needs no hold of its own: the cascades that call it already run inside a handler's hold.
    m_region.setShow([this] { m_shown.refresh(); });
}

void RegionEngine::adoptWorkBuffer(WorkBufferPtr buffer) {
    // The room beside it first: should that fail, the engine holds no buffer.
    m_shown.reserve();
    state().WorkBuffer = std::move(buffer);
}

void RegionEngine::releaseWorkBuffer() {
    state().WorkBuffer.reset();
    m_shown.release();
}

void RegionEngine::closeSource() {
    const ChangeNotice::Hold hold(m_notice);
    m_source.close();
}

void RegionEngine::FileNameChange() {
    const ChangeNotice::Hold hold(m_notice);
    m_source.open();
}

void RegionEngine::OffsetEditChange() {
    const ChangeNotice::Hold hold(m_notice);
    m_region.OffsetEditChange();
}

void RegionEngine::SizeEditChange() {
    const ChangeNotice::Hold hold(m_notice);
    m_region.SizeEditChange();
}

void RegionEngine::ShowRegion() {
    const ChangeNotice::Hold hold(m_notice);
    m_shown.refresh();
}

void RegionEngine::FollowSource() {
    const ChangeNotice::Hold hold(m_notice);
    m_source.follow();
}

void RegionEngine::SearchBtnClick(const SearchQuery& query) {
    const ChangeNotice::Hold hold(m_notice);
    m_search.SearchBtnClick(query);
}

// An empty string brings the box that asks for a text, while an absent one goes on, follows the
// file and ends as a search without a pattern.
void RegionEngine::SearchBtnClick(const std::optional<std::string>& bytes) {
    const ChangeNotice::Hold hold(m_notice);
    m_search.SearchBtnClick(bytes);
}

// With the region at 100 the scan starts at 101, so a hit the region already starts at is not
// found again.
void RegionEngine::findNext(const SearchQuery& query) {
    const ChangeNotice::Hold hold(m_notice);
    m_search.findNext(query);
}

void RegionEngine::findPrevious(const SearchQuery& query) {
    const ChangeNotice::Hold hold(m_notice);
    m_search.findPrevious(query);
}

void RegionEngine::countOccurrencesOf(const SearchQuery& query) {
    const ChangeNotice::Hold hold(m_notice);
    m_search.countOccurrencesOf(query);
}

void RegionEngine::setSearchOptions(const SearchOptions& options) {
    const ChangeNotice::Hold hold(m_notice);
    m_search.setOptions(options);
}

void RegionEngine::SaveBtnClick() {
    const ChangeNotice::Hold hold(m_notice);
    m_save.SaveBtnClick();
}

void RegionEngine::saveSelection(std::size_t from, std::size_t to) {
    const ChangeNotice::Hold hold(m_notice);
    m_save.saveSelection(from, to);
}

void RegionEngine::saveChosenRange() {
    const ChangeNotice::Hold hold(m_notice);
    m_save.saveChosenRange();
}

// In a file of 5000 bytes, moving a region of 1000 from 0 to 4500 cuts it to 500: the offset
// field's write runs OffsetEditChange, whose write of the size field runs SizeEditChange, all
// inside this hold.
bool RegionEngine::goTo(const FileRange& range) {
    const ChangeNotice::Hold hold(m_notice);
    return m_region.goTo(range);
}

void RegionEngine::caretMoved(std::size_t caret, std::size_t selectionLength) {
    const ChangeNotice::Hold hold(m_notice);
    m_shown.caretMoved(caret, selectionLength);
}

}  // namespace tarvel
