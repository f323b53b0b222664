#include "engine/SearchController.h"

#include "engine/BusyCursor.h"
#include "engine/CheckedMath.h"
#include "engine/ScopedFlag.h"
#include "engine/TargetSearch.h"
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
        moveRegionTo({SearchAnswer::Kind::Nothing, {}});
        return;
    }
    const TargetSearch search(target);
    const std::int64_t offset = s.RegionOffset;
    const std::int64_t rest = std::max<std::int64_t>(checkedSub(s.SourceSize, offset), 0);
    std::optional<SearchAnswer> answer;
    if (step == Step::Before) {
        answer = runScan(
            [&](SearchSource& source, char* buffer, SearchControl& control) {
                return search.last(source, offset, buffer, WorkBufferSize, &control);
            },
            offset);
    } else {
        const std::int64_t from = step == Step::After ? offset + 1 : offset;
        answer = runScan(
            [&](SearchSource& source, char* buffer, SearchControl& control) {
                return search.first(source, from, buffer, WorkBufferSize, &control);
            },
            std::max<std::int64_t>(rest - (from - offset), 0));
    }
    if (!answer) {
        return;
    }
    // A search that gave up says so and leaves the region where it is.
    if (answer->kind == SearchAnswer::Kind::GaveUp) {
        showSearchText(messages::RegexTooComplex);
        return;
    }
    moveRegionTo(*answer);
}

void SearchController::countOccurrencesOf(const SearchQuery& query) {
    const RegionState& s = m_region.state();
    const std::optional<SearchTarget> target = targetOf(query);
    if (!target) {
        return;
    }
    const std::int64_t mark = s.RegionOffset;
    OccurrenceCount count;
    std::string text = messages::occurrenceCountText(count);
    if (!target->occursNowhere()) {
        const TargetSearch search(*target);
        const std::optional<SearchAnswer> answer = runScan(
            [&](SearchSource& source, char* buffer, SearchControl& control) {
                return search.count(source, mark, buffer, WorkBufferSize, count, &control);
            },
            s.SourceSize);
        if (!answer) {
            return;
        }
        switch (answer->kind) {
            case SearchAnswer::Kind::GaveUp:
                text = messages::RegexTooComplex;
                break;
            case SearchAnswer::Kind::Found:
                text = messages::occurrenceCountText(count);
                break;
            case SearchAnswer::Kind::Nothing:
            case SearchAnswer::Kind::Cancelled:
                text = messages::ReadError;
                break;
        }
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

std::optional<SearchAnswer> SearchController::runScan(const SourceScan& scan, std::int64_t bytes) {
    const RegionState& s = m_region.state();
    BusyCursor busy(m_work);
    const std::unique_ptr<SearchSource> source = m_sourceFactory(s.SourceHandle);
    char* const buffer = s.WorkBuffer.get();
    std::optional<std::int64_t> result;
    {
        ScopedFlag running(m_running);
        result = m_work.runSearch(
            [&](SearchControl& control) { return scan(*source, buffer, control); }, bytes);
    }
    if (!result) {
        return std::nullopt;
    }
    const SearchAnswer answer = readSearchResult(*result);
    // A cancelled search changes nothing and says nothing.
    if (answer.kind == SearchAnswer::Kind::Cancelled) {
        return std::nullopt;
    }
    return answer;
}

void SearchController::moveRegionTo(const SearchAnswer& answer) {
    m_notice.note(Change::Search);
    if (answer.kind != SearchAnswer::Kind::Found || !m_region.goTo(answer.hit)) {
        m_questions.showMessage(messages::TextNotFound);
    }
}

void SearchController::showSearchText(const std::string& text) {
    m_status.showSearchText(text, m_region.state().RegionOffset);
    m_notice.note(Change::Search);
}

}  // namespace tarvel
