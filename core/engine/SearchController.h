#pragma once

#include "engine/ChangeNotice.h"
#include "engine/QuestionPort.h"
#include "engine/RegionController.h"
#include "engine/SearchMode.h"
#include "engine/SearchQuery.h"
#include "engine/SearchTarget.h"
#include "engine/SourceController.h"
#include "engine/StatusLine.h"
#include "engine/WorkPort.h"
#include "search/SearchResult.h"
#include "search/SearchSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvel {

// Searching: the mode and case flag, the button's search, the next and previous occurrence and
// the count, each scanning the file brought up to date, through the window's runner, and moving
// the region to what it found through RegionController::goTo.
class SearchController {
public:
    SearchController(RegionController& region, SourceController& source, StatusLine& status,
                     QuestionPort& questions, WorkPort& work, ChangeNotice& notice)
        : m_region(region),
          m_source(source),
          m_status(status),
          m_questions(questions),
          m_work(work),
          m_notice(notice) {}

    SearchController(const SearchController&) = delete;
    SearchController& operator=(const SearchController&) = delete;

    // The button: the first occurrence at or after the region's offset, in the search's mode.
    void SearchBtnClick(const SearchQuery& query);
    // The same for a text already written in the view's code page as `bytes`, in the default mode
    // (text, case matters); nothing when the text holds a character that code page cannot show,
    // which occurs nowhere.
    void SearchBtnClick(const std::optional<std::string>& bytes);
    // The first occurrence that starts after the region's offset, and the last one that starts
    // before it. Each moves the region as the button does, or says that there is none and
    // changes nothing. In every step and the count, a regular expression that does not compile is
    // refused by its box with the reason in the status bar, and a search that gives an expression
    // up says so there; either text stays as a count's does.
    void findNext(const SearchQuery& query);
    void findPrevious(const SearchQuery& query);
    // Counts every place in the whole file where the text starts, overlapping ones too, and says
    // in the status bar how many there are and which of them the region starts at, until the
    // region's offset next changes.
    void countOccurrencesOf(const SearchQuery& query);

    const SearchOptions& options() const { return m_options; }
    // Sets the mode and the case flag; the status bar names a mode other than the default.
    void setOptions(const SearchOptions& options);

    // True while a scan runs, possibly on another thread: the work buffer and the source file are
    // then the scan's.
    bool running() const { return m_running; }

    // Where a search reads the source file from; tests put a slowed or gated reader here.
    using SourceFactory = std::function<std::unique_ptr<SearchSource>(int handle)>;
    void setSourceFactory(SourceFactory factory) { m_sourceFactory = std::move(factory); }

private:
    enum class Step { AtOffset, After, Before };
    // A scan of the source through the work buffer, as runSearch runs it: it keeps what it found
    // and gives how it ended.
    using SourceScan =
        std::function<SearchStatus(SearchSource& source, char* buffer, SearchControl& control)>;

    // What the field's text asks to look for, in the file brought up to date; nothing when the
    // text is refused (its box shown, and its reason in the status bar) or no file is open.
    std::optional<SearchTarget> targetOf(const SearchQuery& query);
    std::optional<SearchTarget> followedFor(SearchTarget target);
    void find(const SearchTarget& target, Step step);
    // Runs `scan` under the busy cursor, through the window (progress and cancel); `bytes` is how
    // many it goes through. Cancelled when the user cancelled it.
    SearchStatus runScan(const SourceScan& scan, std::int64_t bytes);
    // Tells what a step found: the region moved to it, or why there is nothing to move to.
    void tellFound(const SearchResult& found);
    // A step's own text in the status bar until the region's offset next changes.
    void showSearchText(const std::string& text);

    RegionController& m_region;
    SourceController& m_source;
    StatusLine& m_status;
    QuestionPort& m_questions;
    WorkPort& m_work;
    ChangeNotice& m_notice;
    SearchOptions m_options;
    bool m_running = false;
    SourceFactory m_sourceFactory = [](int handle) {
        return std::make_unique<FileSearchSource>(handle);
    };
};

}  // namespace tarvel
