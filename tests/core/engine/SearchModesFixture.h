#pragma once

// What the engine's search-mode tests share: the modes by name, an engine with a file of needles,
// and the three ways of starting a search.
#include "EngineFixture.h"
#include "SearchTestBytes.h"
#include "engine/RegionEngine.h"
#include "engine/SearchMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace tarvel::test {

inline constexpr SearchOptions Exact{SearchMode::Text, true};
inline constexpr SearchOptions EitherCase{SearchMode::Text, false};
inline constexpr SearchOptions Hex{SearchMode::Hex, true};
inline constexpr SearchOptions Regex{SearchMode::Regex, true};
inline constexpr SearchOptions RegexEitherCase{SearchMode::Regex, false};

class SearchModesTest : public EngineFixture {
protected:
    static constexpr std::int64_t FileSize = 5000;

    // A file with "needle" at 100, 2000 and 4500, opened with the log forgotten.
    void openNeedles() {
        std::string bytes = patternBytes(FileSize);
        for (const std::int64_t at : {100, 2000, 4500}) {
            bytes = withText(bytes, at, "needle");
        }
        engine.fileName().userEdit(dir.write("needles", bytes));
        ASSERT_TRUE(state().FileOpened);
        window.clearLog();
    }
    // The region of 1000 bytes at `offset`, or of the rest of the file from there.
    void startAt(std::int64_t offset) {
        sizeEdit().setValue(1);
        offsetEdit().setValue(offset);
        sizeEdit().setValue(1000);
        window.clearLog();
        window.messages.clear();
    }
    static SearchQuery query(std::u32string text) { return {std::move(text)}; }
    const std::string& status() const { return window.text(LabelPort::Text::StatusBar1); }
};

enum class Step { Button, Next, Previous };

inline void take(RegionEngine& engine, Step step, const SearchQuery& query) {
    switch (step) {
        case Step::Button:
            engine.SearchBtnClick(query);
            break;
        case Step::Next:
            engine.findNext(query);
            break;
        case Step::Previous:
            engine.findPrevious(query);
            break;
    }
}

}  // namespace tarvel::test
