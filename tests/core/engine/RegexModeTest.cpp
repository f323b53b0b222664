// The regular-expression mode in the engine: searches over lines and letters of either case, the
// count as the number of steps, an expression refused with its reason, and a search that gives an
// expression up.
#include "SearchModesFixture.h"
#include "engine/UserMessages.h"
#include "regex/RegexPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel {
namespace {

using test::Regex;
using test::RegexEitherCase;
using test::SearchModesTest;
using test::Step;
using test::take;

// A small log in UTF-8: lines, an error whose timeout is told on the next line and one whose
// timeout comes two lines on, and Cyrillic words in either case.
constexpr std::string_view LogText =
    "2024-05-01 10:00:00 INFO start\n"
    "2024-05-01 10:00:01 ERROR disk full\n"
    "retry after timeout\n"
    "2024-05-01 10:00:02 ERROR net\n"
    "ok\n"
    "timeout\n"
    "2024-05-01 10:00:03 ОШИБКА сети\n"
    "2024-05-01 10:00:04 FATAL Ошибка: timeout\n";

class RegexModeTest : public SearchModesTest {
protected:
    void openLog() {
        engine.fileName().userEdit(dir.write("log", LogText));
        ASSERT_TRUE(state().FileOpened);
    }
    static SearchQuery utf8(std::u32string text) { return {std::move(text), TextEncoding::Utf8}; }
    // Where `text` first stands in the log.
    static std::int64_t at(std::string_view text) {
        const std::size_t found = LogText.find(text);
        EXPECT_NE(found, std::string_view::npos) << text;
        return static_cast<std::int64_t>(found);
    }
    static constexpr std::int64_t LastByte = static_cast<std::int64_t>(LogText.size()) - 1;
};

TEST_F(RegexModeTest, StepsAndTheCountFindExpressionsAcrossLinesAndInEitherCase) {
    const struct {
        SearchOptions options;
        std::u32string_view text;
        Step step;
        std::int64_t from;
        // Where the region then starts; -1 for "Строка не найдена !".
        std::int64_t offset;
    } rows[] = {
        // A match runs on into the next line; the error whose timeout comes two lines on is
        // none.
        {Regex, U"ERROR[^\\n]*\\n[^\\n]*timeout", Step::Next, 0, at("ERROR disk")},
        {Regex, U"ERROR[^\\n]*\\n[^\\n]*timeout", Step::Next, at("ERROR disk"), -1},
        {Regex, U"ERROR[^\\n]*\\n[^\\n]*timeout", Step::Previous, at("ERROR net"),
         at("ERROR disk")},
        {Regex, U"(?s)FATAL.*start", Step::Next, 0, -1},
        {Regex, U"(?s)INFO.*FATAL", Step::Button, 0, at("INFO")},
        // "^" and "$" are the starts and ends of lines.
        {Regex, U"^timeout$", Step::Next, 0, at("ok\ntimeout") + 3},
        {Regex, U"^retry", Step::Previous, at("2024-05-01 10:00:03"), at("retry")},
        {Regex, U"\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d.*FATAL", Step::Next, at("FATAL") - 30,
         at("2024-05-01 10:00:04")},
        // Cyrillic letters of either case, whole UTF-8 characters to a class.
        {Regex, U"ошибка", Step::Next, 0, -1},
        {RegexEitherCase, U"ошибка", Step::Next, 0, at("ОШИБКА")},
        {RegexEitherCase, U"ошибка", Step::Next, at("ОШИБКА"), at("Ошибка")},
        {RegexEitherCase, U"ОШИБКА:", Step::Previous, LastByte, at("Ошибка")},
        {Regex, U"[А-Я]{6} с.ти", Step::Next, 0, at("ОШИБКА")},
    };
    openLog();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.step)) + " from " +
                     std::to_string(row.from) + " to " + std::to_string(row.offset));
        engine.setSearchOptions(row.options);
        startAt(row.from);
        const std::int64_t from = state().RegionOffset;
        const std::int64_t size = state().RegionSize;
        take(engine, row.step, utf8(std::u32string(row.text)));
        if (row.offset < 0) {
            EXPECT_EQ(window.messages, std::vector<std::string>{messages::TextNotFound});
            EXPECT_EQ(state().RegionOffset, from);
            continue;
        }
        EXPECT_TRUE(window.messages.empty());
        EXPECT_EQ(state().RegionOffset, row.offset);
        EXPECT_EQ(offsetEdit().text(), std::to_string(row.offset));
        // The region keeps its size unless the rest of the small file is shorter.
        const std::int64_t rest = static_cast<std::int64_t>(LogText.size()) - row.offset;
        EXPECT_EQ(state().RegionSize, std::min(size, rest));
        EXPECT_EQ(window.viewText, LogText.substr(static_cast<std::size_t>(row.offset),
                                                  static_cast<std::size_t>(state().RegionSize)));
    }
}

// The count counts every offset where a match starts, so it equals the steps of F3 from the
// file's start; Shift+F3 steps back through the same places.
TEST_F(RegexModeTest, TheCountIsTheNumberOfStepsOfF3) {
    const struct {
        SearchOptions options;
        std::u32string_view text;
        std::vector<std::int64_t> starts;
    } rows[] = {
        {Regex, U"ERROR[^\\n]*\\n[^\\n]*timeout", {at("ERROR disk")}},
        {RegexEitherCase, U"ошибка", {at("ОШИБКА"), at("Ошибка")}},
        // A match starts at both digits before "FATAL".
        {Regex, U"[0-9]+ FATAL", {at("04 FATAL"), at("04 FATAL") + 1}},
        {Regex, U"ERROR|FATAL", {at("ERROR disk"), at("ERROR net"), at("FATAL")}},
    };
    openLog();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        engine.setSearchOptions(row.options);
        const SearchQuery search = utf8(std::u32string(row.text));
        startAt(0);
        std::vector<std::int64_t> forward;
        // The first place may be the offset itself, which the button finds and F3 steps past.
        engine.SearchBtnClick(search);
        while (window.messages.empty() && forward.size() <= row.starts.size()) {
            forward.push_back(state().RegionOffset);
            engine.findNext(search);
        }
        EXPECT_EQ(forward, row.starts);

        window.messages.clear();
        std::vector<std::int64_t> backward;
        startAt(LastByte);
        for (engine.findPrevious(search);
             window.messages.empty() && backward.size() <= row.starts.size();
             engine.findPrevious(search)) {
            backward.insert(backward.begin(), state().RegionOffset);
        }
        EXPECT_EQ(backward, row.starts);

        startAt(0);
        engine.countOccurrencesOf(search);
        EXPECT_EQ(status(), "Вхождений: " + std::to_string(row.starts.size()));
        startAt(row.starts.back());
        engine.countOccurrencesOf(search);
        EXPECT_EQ(status(), "Вхождение " + std::to_string(row.starts.size()) + " из " +
                                std::to_string(row.starts.size()));
    }
}

TEST_F(RegexModeTest, ABadExpressionIsRefusedWithItsReasonAndNothingElseChanges) {
    const std::string reason = compileRegex(U"ERROR(", TextEncoding::Utf8, true).error;
    ASSERT_FALSE(reason.empty());
    engine.setSearchOptions(Regex);
    const std::vector<std::function<void()>> steps = {
        [&] { engine.SearchBtnClick(utf8(U"ERROR(")); },
        [&] { engine.findNext(utf8(U"ERROR(")); },
        [&] { engine.findPrevious(utf8(U"ERROR(")); },
        [&] { engine.countOccurrencesOf(utf8(U"ERROR(")); },
    };
    for (const bool withFile : {false, true}) {
        if (withFile) {
            openLog();
        }
        for (const auto& step : steps) {
            offsetEdit().setValue(0);
            startAt(40);
            const std::string view = window.viewText;
            step();
            // The reason shows first, so that it is there while the box asks; no refresh, no
            // field and no label changes.
            EXPECT_EQ(window.log, (std::vector<std::string>{"StatusBar1=" + reason,
                                                            "message:" + messages::InvalidRegex}));
            EXPECT_EQ(state().RegionOffset, 40);
            EXPECT_EQ(window.viewText, view);
        }
    }
    // The reason stays, as a count's text does, until the region's offset next changes: the
    // same offset typed otherwise leaves it.
    EXPECT_EQ(status(), reason);
    offsetEdit().userEdit("040");
    EXPECT_EQ(state().RegionOffset, 40);
    EXPECT_EQ(status(), reason);
    engine.findNext(utf8(U"ERROR \\w+"));
    EXPECT_EQ(state().RegionOffset, at("ERROR disk"));
    EXPECT_EQ(status(), "");
}

// A window whose every search ends as the regular-expression search does when PCRE2 gives an
// expression up.
class GivingUpWindow : public test::RecordingWindow {
public:
    SearchStatus runSearch(const SearchScan&, std::int64_t) override {
        log.push_back("search");
        return SearchStatus::GaveUp;
    }
};

TEST(RegexModeGivingUp, ASearchThatGaveTheExpressionUpSaysSoAndMovesNothing) {
    test::TempDir dir;
    GivingUpWindow window;
    RegionEngine engine(window);
    engine.adoptWorkBuffer(allocateWorkBuffer());
    engine.fileName().userEdit(dir.write("log", LogText));
    engine.setSearchOptions(RegexEitherCase);
    engine.sizeEdit().setValue(10);
    engine.offsetEdit().setValue(40);
    const SearchQuery query{U"(a+)+$", TextEncoding::Utf8};
    const std::vector<std::function<void()>> steps = {
        [&] { engine.SearchBtnClick(query); },
        [&] { engine.findNext(query); },
        [&] { engine.findPrevious(query); },
        [&] { engine.countOccurrencesOf(query); },
    };
    for (const auto& step : steps) {
        engine.offsetEdit().setValue(41);
        engine.offsetEdit().setValue(40);
        window.clearLog();
        step();
        EXPECT_EQ(window.log,
                  (std::vector<std::string>{"busy", "search", "idle",
                                            "StatusBar1=" + messages::RegexTooComplex}));
        EXPECT_EQ(window.text(LabelPort::Text::StatusBar1), messages::RegexTooComplex);
        EXPECT_EQ(engine.state().RegionOffset, 40);
        EXPECT_TRUE(window.messages.empty());
    }
    engine.offsetEdit().setValue(41);
    EXPECT_EQ(window.text(LabelPort::Text::StatusBar1), "");
    engine.closeSource();
}

}  // namespace
}  // namespace tarvel
