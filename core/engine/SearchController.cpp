#include "engine/SearchController.h"

#include "engine/BusyCursor.h"
#include "engine/CheckedMath.h"
#include "engine/ModeSearches.h"
#include "engine/ScopedFlag.h"
#include "engine/UserMessages.h"
#include "files/WorkBuffer.h"

#include <algorithm>

namespace tarvel {

void SearchController::SearchBtnClick(const SearchQuery& query) {
    const std::optional<SearchTarget> target = targetOf(query);
    if (target) {
        find(*target, Step::AtOffset);
    }
}

void SearchController::SearchBtnClick(const std::optional<std::string>& bytes) {
    if (bytes && bytes->empty()) {
        m_questions.showMessage(messages::EnterSearchText);
        return;
    }
    SearchTarget target;
    if (bytes) {
        target.pattern = SearchPattern::exactText(*bytes);
    }
    if (const std::optional<SearchTarget> followed = followedFor(std::move(target))) {
        find(*followed, Step::AtOffset);
    }
}

void SearchController::findNext(const SearchQuery& query) {
    if (const std::optional<SearchTarget> target = targetOf(query)) {
        find(*target, Step::After);
    }
}

void SearchController::findPrevious(const SearchQuery& query) {
    if (const std::optional<SearchTarget> target = targetOf(query)) {
        find(*target, Step::Before);
    }
}

std::optional<SearchTarget> SearchController::targetOf(const SearchQuery& query) {
    SearchTarget target = searchTargetFor(query.text, m_options, query.encoding);
    if (!target.refusal.empty()) {
        // The reason first, so that it shows while the box asks.
        if (!target.reason.empty()) {
            showSearchText(target.reason);
        }
        m_questions.showMessage(target.refusal);
        return std::nullopt;
    }
    return followedFor(std::move(target));
}

std::optional<SearchTarget> SearchController::followedFor(SearchTarget target) {
    // The search covers the file as it now is.
    m_source.follow();
    if (!m_region.state().FileOpened) {
        return std::nullopt;
    }
    return target;
}

void SearchController::find(const SearchTarget& target, Step step) {
    const RegionState& s = m_region.state();
    if (target.occursNowhere()) {
        tellFound({});
        return;
    }
    const ModeSearches search(target);
    const std::int64_t offset = s.RegionOffset;
    const std::int64_t rest = std::max<std::int64_t>(checkedSub(s.SourceSize, offset), 0);
    SearchResult found;
    SearchStatus status = SearchStatus::NotFound;
    if (step == Step::Before) {
        status = runScan(
            [&](SearchSource& source, char* buffer, SearchControl& control) {
                found = search.last(source, offset, buffer, WorkBufferSize, &control);
                return found.status;
            },
            offset);
    } else {
        const std::int64_t from = step == Step::After ? offset + 1 : offset;
        status = runScan(
            [&](SearchSource& source, char* buffer, SearchControl& control) {
                found = search.first(source, from, buffer, WorkBufferSize, &control);
                return found.status;
            },
            std::max<std::int64_t>(rest - (from - offset), 0));
    }
    found.status = status;
    tellFound(found);
}

void SearchController::countOccurrencesOf(const SearchQuery& query) {
    const RegionState& s = m_region.state();
    const std::optional<SearchTarget> target = targetOf(query);
    if (!target) {
        return;
    }
    const std::int64_t mark = s.RegionOffset;
    CountResult counted;
    if (!target->occursNowhere()) {
        const ModeSearches search(*target);
        counted.status = runScan(
            [&](SearchSource& source, char* buffer, SearchControl& control) {
                counted = search.count(source, mark, buffer, WorkBufferSize, &control);
                return counted.status;
            },
            s.SourceSize);
    }
    std::string text;
    switch (counted.status) {
        case SearchStatus::Found:
        case SearchStatus::NotFound:
            text = messages::occurrenceCountText(counted.count);
            break;
        case SearchStatus::ReadFailed:
            text = messages::ReadError;
            break;
        case SearchStatus::GaveUp:
            text = messages::RegexTooComplex;
            break;
        case SearchStatus::Cancelled:
            // A cancelled count changes nothing and says nothing.
            return;
    }
    // Asked for, the count shows even over a notice that the file's name is gone, which comes
    // back once the count's text goes.
    showSearchText(text);
}

void SearchController::setOptions(const SearchOptions& options) {
    m_options = options;
    m_status.showSearchMode(messages::searchModeText(options));
    m_notice.note(Change::Search);
}

SearchStatus SearchController::runScan(const SourceScan& scan, std::int64_t bytes) {
    const RegionState& s = m_region.state();
    BusyCursor busy(m_work);
    const std::unique_ptr<SearchSource> source = m_sourceFactory(s.SourceHandle);
    char* const buffer = s.WorkBuffer.get();
    ScopedFlag running(m_running);
    return m_work.runSearch([&](SearchControl& control) { return scan(*source, buffer, control); },
                            bytes);
}

void SearchController::tellFound(const SearchResult& found) {
    switch (found.status) {
        case SearchStatus::Cancelled:
            // A cancelled search changes nothing and says nothing.
            return;
        case SearchStatus::GaveUp:
            // A search that gave up says so and leaves the region where it is.
            showSearchText(messages::RegexTooComplex);
            return;
        case SearchStatus::ReadFailed:
            // Bytes that could not be read may hold the text: the status bar says why nothing
            // was found rather than a box that says there is nothing.
            showSearchText(messages::ReadError);
            return;
        case SearchStatus::Found:
        case SearchStatus::NotFound:
            break;
    }
    m_notice.note(Change::Search);
    // A found occurrence moves the region to its start and keeps the region's size, as the button
    // always has; its length is for the callers that show a whole hit.
    if (!found.wasFound() || !m_region.goTo({found.hit.offset, 0})) {
        m_questions.showMessage(messages::TextNotFound);
    }
}

void SearchController::showSearchText(const std::string& text) {
    m_status.showSearchText(text, m_region.state().RegionOffset);
    m_notice.note(Change::Search);
}

}  // namespace tarvel
