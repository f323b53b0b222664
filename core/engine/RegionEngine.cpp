#include "engine/RegionEngine.h"

#include "engine/BufferToText.h"
#include "engine/CheckedMath.h"
#include "engine/HexLabel.h"
#include "engine/ModeSearches.h"
#include "engine/SearchTarget.h"
#include "engine/UserMessages.h"
#include "files/FileInfo.h"
#include "files/FileRead.h"
#include "files/FmxUtils.h"
#include "files/OpenedSource.h"
#include "files/RangeSaver.h"
#include "files/RegionBytes.h"
#include "files/RegionSaver.h"
#include "search/ForwardSearch.h"
#include "text/TextDecoder.h"

#include <algorithm>
#include <limits>

namespace tarvel {

namespace {

// The hourglass for the time a handler reads the source file, given back however it ends.
class BusyCursor {
public:
    explicit BusyCursor(WindowPort& window) : m_window(window) { m_window.setBusyCursor(true); }
    ~BusyCursor() { m_window.setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    WindowPort& m_window;
};

// True for as long as it lives, however the scope ends.
class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& m_flag;
};

// What a scan hands the window (WindowPort::runSearch) when PCRE2 gave up on an expression.
constexpr std::int64_t ScanGaveUp = -4;

// A search's end as a scan hands it to the window: the hit's offset, -1 for none or a failed read
// (the steps have always said "not found" for it; the count says the read failed),
// SearchCancelled or ScanGaveUp.
std::int64_t scanNumber(const SearchResult& result) {
    switch (result.status) {
        case SearchStatus::Found:
            return result.hit.offset;
        case SearchStatus::Cancelled:
            return SearchCancelled;
        case SearchStatus::GaveUp:
            return ScanGaveUp;
        case SearchStatus::NotFound:
        case SearchStatus::ReadFailed:
            break;
    }
    return -1;
}

// Why a search ended with no answer, neither a place nor "none": PCRE2 gave up on an expression
// whose backtracking would not end in any time worth waiting. Empty for an answer.
std::string unansweredReason(std::int64_t result) {
    return result == ScanGaveUp ? messages::RegexTooComplex : std::string();
}

}  // namespace

RegionEngine::RegionEngine(WindowPort& window)
    : m_window(window),
      m_rangeSave([](int sourceHandle, const FileRange& range, const std::string& target,
                     int& targetHandle, CopyControl& control) {
          return saveRange(sourceHandle, range.offset, range.size, target, targetHandle, &control);
      }) {
    m_fileName.setOnChange([this] { FileNameChange(); });
    m_offsetEdit.setOnChange([this] { OffsetEditChange(); });
    m_sizeEdit.setOnChange([this] { SizeEditChange(); });
}

void RegionEngine::adoptWorkBuffer(WorkBufferPtr buffer) {
    m_state.WorkBuffer = std::move(buffer);
    m_state.RegionText.reserve(static_cast<std::size_t>(WorkBufferSize));
}

void RegionEngine::releaseWorkBuffer() {
    m_state.WorkBuffer.reset();
}

void RegionEngine::closeSource() {
    if (m_state.FileOpened) {
        m_closer->close(m_state.SourceHandle);
        m_state.FileOpened = false;
    }
}

void RegionEngine::FileNameChange() {
    RegionState& s = m_state;
    closeSource();
    // A count, or why an expression was refused or given up, tells of the file it was made in.
    m_searchStatus.clear();
    const std::string name = m_fileName.fileName();
    const fileio::OpenedSource opened = fileio::openSource(name);
    if (opened.handle < 0) {
        // Nothing else changes: the view, the size texts and the fields keep the last file's.
        setStatus(messages::openFailureText(opened.failure, opened.error));
        m_window.followSource({});
        return;
    }
    setStatus({});
    s.SourceHandle = opened.handle;
    m_sourceName = name;
    m_sourceInfo = opened.info;
    m_sourceGone = false;
    m_window.followSource(name);
    showSourceOfSize(QueryFileSize(opened.handle));
}

void RegionEngine::showSourceOfSize(std::int64_t size) {
    try {
        takeInSourceOfSize(size);
    } catch (const std::exception&) {
        // The open is abandoned quietly; what was set before the failure stays.
        abandonSource();
    }
}

void RegionEngine::takeInSourceOfSize(std::int64_t size) {
    RegionState& s = m_state;
    s.SourceSize = size;
    m_sourceKnown = true;
    m_window.setText(WindowPort::Text::FileSizeEdit, std::to_string(s.SourceSize));
    m_window.setText(WindowPort::Text::FileSizeLabel, hexLabelText(s.SourceSize));
    const std::int64_t limit = checkedSub(s.SourceSize, s.RegionSize);
    if (m_offsetEdit.value() >= limit) {
        m_offsetEdit.setValue(std::max<std::int64_t>(limit, 0));
    }
    m_offsetEdit.setMaxValue(std::max<std::int64_t>(checkedSub(s.SourceSize, 1), 0));
    s.FileOpened = true;
    ShowRegion();
}

void RegionEngine::abandonSource() {
    // FileOpened may still be false here, so closeSource would not see the handle.
    m_closer->close(m_state.SourceHandle);
    m_state.FileOpened = false;
    m_window.followSource({});
}

void RegionEngine::FollowSource() {
    RegionState& s = m_state;
    if (!s.FileOpened) {
        return;
    }
    const std::optional<fileio::FileInfo> named = fileio::infoOf(m_sourceName);
    if (named && !named->isSameFileAs(m_sourceInfo)) {
        FileNameChange();
        return;
    }
    // A name that cannot be looked up for another reason (a folder's permissions taken away)
    // says nothing either way, so the status stays as it was. Only a change of the answer is
    // told: the status may meanwhile say why a save failed, which a notice that the file grew
    // must not wipe out.
    const bool gone = !named && fileio::namesNothing(m_sourceName);
    if ((named || gone) && gone != m_sourceGone) {
        m_sourceGone = gone;
        setStatus(gone ? messages::FileGone : restingStatus());
    }
    // The open file is read on while its name is gone: a program may still be writing to it,
    // and the region shown can still be saved.
    const std::optional<fileio::FileInfo> now = fileio::infoOf(s.SourceHandle);
    if (!now || now->size == s.SourceSize) {
        return;
    }
    s.FileOpened = false;
    ScopedFlag following(m_following);
    showSourceOfSize(now->size);
}

std::string RegionEngine::restingStatus() const {
    return m_sourceGone ? messages::FileGone : m_searchStatus;
}

void RegionEngine::setStatus(const std::string& text) {
    if (text != m_status) {
        m_status = text;
        m_window.setText(WindowPort::Text::StatusBar1, text);
    }
}

void RegionEngine::OffsetEditChange() {
    RegionState& s = m_state;
    const std::int64_t v = m_offsetEdit.value();
    // The offset field pulls itself back so the region starts inside the file (once a file is
    // known), and never lets the region start before it. A value past the limit is written back
    // even when it equals the pulled-back value: "00" or an empty field in a file shorter than
    // the region becomes "0", and that write runs this handler once more, nested.
    const std::int64_t limit = m_sourceKnown ? checkedSub(s.SourceSize, s.RegionSize)
                                             : std::numeric_limits<std::int64_t>::max();
    if (v > limit) {
        m_offsetEdit.setValue(std::max<std::int64_t>(limit, 0));
    } else if (v < 0) {
        m_offsetEdit.setValue(0);
    }
    s.RegionOffset = m_offsetEdit.value();
    if (s.RegionOffset != m_searchStatusAt) {
        forgetSearchStatus();
    }
    if (m_sourceKnown) {
        const std::int64_t f = std::min(checkedSub(s.SourceSize, s.RegionOffset), WorkBufferSize);
        if (m_sizeEdit.value() >= f) {
            m_sizeEdit.setValue(f);
        }
        m_sizeEdit.setMaxValue(f);
    }
    m_window.setText(WindowPort::Text::OffsetLabel, hexLabelText(s.RegionOffset));
    ShowRegion();
}

void RegionEngine::SizeEditChange() {
    m_state.RegionSize = m_sizeEdit.value();
    m_window.setText(WindowPort::Text::SizeLabel, hexLabelText(m_state.RegionSize));
    ShowRegion();
}

void RegionEngine::ShowRegion() {
    RegionState& s = m_state;
    if (!s.FileOpened) {
        return;
    }
    // A cheap look at the open file before reading it; the window then takes the change in
    // through FollowSource, outside the handler that is running now.
    const std::optional<fileio::FileInfo> now = fileio::infoOf(s.SourceHandle);
    if (now && (now->size != s.SourceSize || (now->links == 0 && !m_sourceGone))) {
        m_window.sourceChanged();
    }
    BusyCursor busy(m_window);
    // Only the bytes actually read are shown: never more than the buffer holds, never the
    // leftovers of an earlier read past the end of the file; a failed read shows nothing.
    // The region is read in pieces through the start of the work buffer, as the search reads its
    // passes, and each piece is converted and handed to the view for its line index right after
    // its read, while its bytes are still in the processor's cache: a large region then passes
    // through memory once instead of three times.
    const std::int64_t count = std::clamp<std::int64_t>(s.RegionSize, 0, WorkBufferSize);
    const char* const buffer = s.WorkBuffer.get();
    std::string& text = s.RegionText;
    const std::size_t shownBefore = text.size();
    text.resize(static_cast<std::size_t>(count));
    bool charsChanged = false;
    const bool lengthChanges = static_cast<std::size_t>(count) != shownBefore;
    std::size_t prepared = 0;
    const std::int64_t got = readRegionBytes(
        s.SourceHandle, s.RegionOffset, count, s.WorkBuffer.get(),
        [&](std::size_t from, std::size_t n) {
            charsChanged |= BufferToText(buffer, n, text, from);
            // Only a text that is to replace the view's is worth indexing: one that is the same
            // so far may yet be the same throughout, as when a spin step is pulled back.
            if (charsChanged || lengthChanges) {
                m_window.prepareViewText(std::string_view(text).substr(0, from + n), prepared);
                prepared = from + n;
            }
        });
    const std::size_t shown = got > 0 ? static_cast<std::size_t>(got) : 0;
    text.resize(shown);
    // Only a region that still starts where the view's text does keeps the reader's place: one
    // that a shrink pulled back is another stretch of the file, shown from its top as any region
    // the user chooses.
    const bool sameStart = s.RegionOffset == m_shownOffset;
    m_shownOffset = s.RegionOffset;
    if (shown != shownBefore || (got > 0 && charsChanged)) {
        if (m_following && sameStart) {
            m_window.followViewText(text);
        } else {
            m_window.replaceViewText(text);
        }
    }
}

void RegionEngine::SearchBtnClick(const std::optional<std::string>& text) {
    RegionState& s = m_state;
    if (text && text->empty()) {
        m_window.showMessage(messages::EnterSearchText);
        return;
    }
    // The search covers the file as it now is.
    FollowSource();
    if (!s.FileOpened) {
        return;
    }
    std::int64_t hit = -1;
    if (text) {
        const std::int64_t from = s.RegionOffset;
        const std::optional<std::int64_t> result = runScan(
            [&](SearchSource& source, char* buffer, SearchControl& control) {
                return scanNumber(
                    findForward(source, from, *text, buffer, WorkBufferSize, &control));
            },
            std::max<std::int64_t>(checkedSub(s.SourceSize, from), 0));
        // A cancelled search changes nothing and says nothing.
        if (!result) {
            return;
        }
        hit = *result;
    }
    moveRegionToHit(hit);
}

void RegionEngine::SearchBtnClick(const SearchQuery& query) {
    if (m_searchOptions.isDefault()) {
        SearchBtnClick(TextDecoder(query.encoding).encode(query.text));
    } else {
        findInMode(query, SearchStep::AtOffset);
    }
}

void RegionEngine::findNext(const SearchQuery& query) {
    findInMode(query, SearchStep::After);
}

void RegionEngine::findPrevious(const SearchQuery& query) {
    findInMode(query, SearchStep::Before);
}

std::optional<SearchTarget> RegionEngine::searchTargetOf(const SearchQuery& query) {
    SearchTarget target = searchTargetFor(query.text, m_searchOptions, query.encoding);
    if (!target.refusal.empty()) {
        // The reason first, so that it shows while the box asks.
        if (!target.reason.empty()) {
            showSearchStatus(target.reason);
        }
        m_window.showMessage(target.refusal);
        return std::nullopt;
    }
    // The search covers the file as it now is.
    FollowSource();
    if (!m_state.FileOpened) {
        return std::nullopt;
    }
    return target;
}

void RegionEngine::findInMode(const SearchQuery& query, SearchStep step) {
    RegionState& s = m_state;
    const std::optional<SearchTarget> target = searchTargetOf(query);
    if (!target) {
        return;
    }
    std::int64_t hit = -1;
    if (!target->occursNowhere()) {
        const ModeSearches search(*target);
        const std::int64_t offset = s.RegionOffset;
        const std::int64_t rest = std::max<std::int64_t>(checkedSub(s.SourceSize, offset), 0);
        std::optional<std::int64_t> result;
        switch (step) {
            case SearchStep::AtOffset:
            case SearchStep::After: {
                const std::int64_t from = step == SearchStep::After ? offset + 1 : offset;
                result = runScan(
                    [&](SearchSource& source, char* buffer, SearchControl& control) {
                        return scanNumber(
                            search.first(source, from, buffer, WorkBufferSize, &control));
                    },
                    std::max<std::int64_t>(rest - (from - offset), 0));
                break;
            }
            case SearchStep::Before:
                result = runScan(
                    [&](SearchSource& source, char* buffer, SearchControl& control) {
                        return scanNumber(
                            search.last(source, offset, buffer, WorkBufferSize, &control));
                    },
                    offset);
                break;
        }
        if (!result) {
            return;
        }
        // A search that gave up says so and leaves the region where it is.
        if (const std::string reason = unansweredReason(*result); !reason.empty()) {
            showSearchStatus(reason);
            return;
        }
        hit = *result;
    }
    moveRegionToHit(hit);
}

void RegionEngine::countOccurrencesOf(const SearchQuery& query) {
    RegionState& s = m_state;
    const std::optional<SearchTarget> target = searchTargetOf(query);
    if (!target) {
        return;
    }
    const std::int64_t mark = s.RegionOffset;
    OccurrenceCount count;
    std::string text;
    if (!target->occursNowhere()) {
        const ModeSearches search(*target);
        const std::optional<std::int64_t> result = runScan(
            [&](SearchSource& source, char* buffer, SearchControl& control) {
                const CountResult counted =
                    search.count(source, mark, buffer, WorkBufferSize, &control);
                count = counted.count;
                return counted.counted() ? 0 : scanNumber({counted.status, {}});
            },
            s.SourceSize);
        if (!result) {
            return;
        }
        text = unansweredReason(*result);
        if (text.empty()) {
            text = *result < 0 ? messages::ReadError : messages::occurrenceCountText(count);
        }
    } else {
        text = messages::occurrenceCountText(count);
    }
    // Asked for, the count shows even over a notice that the file's name is gone, which comes
    // back once the count's text goes.
    showSearchStatus(text);
}

void RegionEngine::setSearchOptions(const SearchOptions& options) {
    m_searchOptions = options;
    const std::string shown = messages::searchModeText(options);
    if (shown != m_searchModeShown) {
        m_searchModeShown = shown;
        m_window.setText(WindowPort::Text::SearchModeLabel, shown);
    }
}

std::optional<std::int64_t> RegionEngine::runScan(const SourceScan& scan, std::int64_t bytes) {
    RegionState& s = m_state;
    BusyCursor busy(m_window);
    const std::unique_ptr<SearchSource> source = m_searchSource(s.SourceHandle);
    char* const buffer = s.WorkBuffer.get();
    std::optional<std::int64_t> result;
    {
        ScopedFlag running(m_searchRunning);
        result = m_window.runSearch(
            [&](SearchControl& control) { return scan(*source, buffer, control); }, bytes);
    }
    // A cancelled search changes nothing and says nothing.
    if (!result || *result == SearchCancelled) {
        return std::nullopt;
    }
    return result;
}

void RegionEngine::moveRegionToHit(std::int64_t hit) {
    RegionState& s = m_state;
    // The fields cover the file as it was last measured. An occurrence in bytes added to it
    // since then lies where the offset field cannot go, so the region could not be moved there.
    if (hit < 0 || hit >= s.SourceSize) {
        m_window.showMessage(messages::TextNotFound);
        return;
    }
    s.RegionOffset = hit;
    // Shortened first, or the offset handler would pull a hit near the end of the file back.
    const std::int64_t rest = checkedSub(s.SourceSize, s.RegionOffset);
    if (rest < s.RegionSize) {
        s.RegionSize = rest;
    }
    m_offsetEdit.setValue(s.RegionOffset);
}

void RegionEngine::showSearchStatus(const std::string& text) {
    m_searchStatus = text;
    m_searchStatusAt = m_state.RegionOffset;
    setStatus(text);
}

void RegionEngine::forgetSearchStatus() {
    if (m_searchStatus.empty()) {
        return;
    }
    const bool shown = m_status == m_searchStatus;
    m_searchStatus.clear();
    if (shown) {
        setStatus(restingStatus());
    }
}

std::optional<std::string> RegionEngine::askSaveTarget() {
    std::optional<std::string> target = m_window.askSaveFileName();
    if (!target) {
        return std::nullopt;
    }
    // The file may have changed while the dialog was open; what is saved is taken from the file
    // as it is now. Should its name now name something that does not open, the user is told that
    // nothing was saved (the status bar says why).
    FollowSource();
    if (!m_state.FileOpened) {
        m_window.showMessage(messages::CouldNotSave);
        return std::nullopt;
    }
    return target;
}

void RegionEngine::SaveBtnClick() {
    RegionState& s = m_state;
    if (!s.FileOpened) {
        return;
    }
    const std::optional<std::string> target = askSaveTarget();
    if (!target) {
        return;
    }
    tellSaveResult(saveRegion(s.SourceHandle, s.RegionOffset, s.RegionSize, s.WorkBuffer.get(),
                              WorkBufferSize, *target, s.TargetHandle));
}

void RegionEngine::saveSelection(std::size_t from, std::size_t to) {
    if (!m_state.FileOpened || m_shownOffset < 0 || to <= from) {
        return;
    }
    saveFileRange({shownFileOffset(from), static_cast<std::int64_t>(to - from)});
}

std::int64_t RegionEngine::shownFileOffset(std::size_t at) const {
    // The view's text holds one character per byte of the region shown, whatever the encoding
    // shows of them, so its offsets are the file's, counted from where that region starts.
    return m_shownOffset + static_cast<std::int64_t>(at);
}

std::optional<CaretPlace> RegionEngine::caretPlace(std::size_t caret,
                                                   std::size_t selectionLength) const {
    const RegionState& s = m_state;
    if (!s.FileOpened || m_shownOffset < 0) {
        return std::nullopt;
    }
    const std::string& text = s.RegionText;
    const std::size_t at = std::min(caret, text.size());
    CaretPlace place{shownFileOffset(at), static_cast<std::int64_t>(selectionLength), {}};
    char byte = 0;
    if (readShownBytes(static_cast<std::int64_t>(at), &byte, 1) == 1) {
        place.byte = static_cast<std::uint8_t>(byte);
    }
    return place;
}

std::int64_t RegionEngine::readShownBytes(std::int64_t from, char* out, std::int64_t count) const {
    // The text holds every byte but the zero bytes, which it shows as blanks; only the file can
    // tell which blanks were zero bytes. Every other byte comes from the text, so that the two
    // views show the same region even while the file changes under it.
    const std::string& text = m_state.RegionText;
    const auto shown = static_cast<std::int64_t>(text.size());
    from = std::clamp<std::int64_t>(from, 0, shown);
    count = std::clamp<std::int64_t>(count, 0, shown - from);
    std::copy_n(text.data() + from, count, out);
    if (!m_state.FileOpened || m_shownOffset < 0 ||
        std::find(out, out + count, ' ') == out + count) {
        return count;
    }
    std::string file(static_cast<std::size_t>(count), ' ');
    const std::int64_t got = fileio::readAt(
        m_state.SourceHandle, shownFileOffset(static_cast<std::size_t>(from)), file.data(), count);
    for (std::int64_t i = 0; i < got; ++i) {
        if (out[i] == ' ' && file[static_cast<std::size_t>(i)] == '\0') {
            out[i] = '\0';
        }
    }
    return count;
}

void RegionEngine::saveChosenRange() {
    const RegionState& s = m_state;
    if (!s.FileOpened) {
        return;
    }
    const std::int64_t start = std::clamp<std::int64_t>(s.RegionOffset, 0, s.SourceSize);
    const std::int64_t size = std::clamp<std::int64_t>(s.RegionSize, 0, s.SourceSize - start);
    const std::optional<FileRange> range = m_window.askSaveRange({start, size}, s.SourceSize);
    if (range) {
        saveFileRange(*range);
    }
}

void RegionEngine::saveFileRange(const FileRange& range) {
    RegionState& s = m_state;
    const std::optional<std::string> target = askSaveTarget();
    if (!target) {
        return;
    }
    const int source = s.SourceHandle;
    const std::int64_t inFile = std::clamp<std::int64_t>(
        range.size, 0, std::max<std::int64_t>(s.SourceSize - range.offset, 0));
    SaveResult saved;
    {
        BusyCursor busy(m_window);
        ScopedFlag running(m_saveRunning);
        saved = m_window.runCopy(
            [&](CopyControl& control) {
                return m_rangeSave(source, range, *target, s.TargetHandle, control);
            },
            inFile);
    }
    tellSaveResult(saved);
}

void RegionEngine::tellSaveResult(const SaveResult& saved) {
    // The box says that nothing was saved, the status bar why, until a save succeeds or the
    // file's state is to be told. A cancel was the user's own choice: it needs no box.
    setStatus(saved ? restingStatus() : messages::saveFailureText(saved.failure, saved.error));
    if (!saved && saved.failure != SaveFailure::Cancelled) {
        m_window.showMessage(messages::CouldNotSave);
    }
}

}  // namespace tarvel
