// The search's modes and steps in the engine: what the field's text asks for, the steps after and
// before the region's offset, the count and its text in the status bar, the mode's part of the
// status bar, and what a cancel leaves.
#include "EngineFixture.h"
#include "SearchTestBytes.h"
#include "engine/SearchTarget.h"
#include "engine/UserMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {
namespace {

using test::patternBytes;
using test::withText;

constexpr SearchOptions Exact{SearchMode::Text, true};
constexpr SearchOptions EitherCase{SearchMode::Text, false};
constexpr SearchOptions Hex{SearchMode::Hex, true};

// Where a pattern matches in `bytes`, one place after another.
std::vector<std::size_t> matchesIn(const SearchPattern& pattern, std::string_view bytes) {
    std::vector<std::size_t> at;
    for (std::size_t p = 0; p + pattern.size() <= bytes.size(); ++p) {
        if (pattern.matchesAt(reinterpret_cast<const unsigned char*>(bytes.data() + p))) {
            at.push_back(p);
        }
    }
    return at;
}

TEST(SearchTarget, TheFieldsTextIsReadAsTheModeSays) {
    const struct {
        std::u32string_view text;
        SearchOptions options;
        TextEncoding encoding;
        // The box that refuses the search, or where the pattern matches in `bytes` (nothing for a
        // text that occurs nowhere).
        std::string refusal;
        std::string_view bytes;
        std::optional<std::vector<std::size_t>> matches;
    } rows[] = {
        {U"", Exact, TextEncoding::Windows1251, messages::EnterSearchText, "", {}},
        {U"", Hex, TextEncoding::Windows1251, messages::EnterSearchText, "", {}},
        {U"  \t ", Hex, TextEncoding::Windows1251, messages::EnterSearchText, "", {}},
        {U"4G", Hex, TextEncoding::Windows1251, messages::InvalidHexText, "", {}},
        {U"4D5", Hex, TextEncoding::Windows1251, messages::InvalidHexText, "", {}},
        {U"4D\u00A05A", Hex, TextEncoding::Windows1251, messages::InvalidHexText, "", {}},
        {U"4d 5A", Hex, TextEncoding::Windows1251, "", "MZ mz MZ", {{0, 6}}},
        // Bytes match as they are: 20 is no zero byte, 00 no blank.
        {U"20 00", Hex, TextEncoding::Windows1251, "", std::string_view(" \0\0\0 ", 5), {{0}}},
        {U"Ab", Exact, TextEncoding::Windows1251, "", "ab Ab AB", {{3}}},
        {U"Ab", EitherCase, TextEncoding::Windows1251, "", "ab Ab AB", {{0, 3, 6}}},
        // Case matters not to bytes in hexadecimal.
        {U"41", SearchOptions{SearchMode::Hex, false}, TextEncoding::Windows1251, "", "aA", {{1}}},
        {U"Ж", EitherCase, TextEncoding::Utf8, "", "\xD0\x96\xD0\xB6", {{0, 2}}},
        // A blank still matches a zero byte, in either case too.
        {U"a b", EitherCase, TextEncoding::Windows1251, "", std::string_view("A\0B", 3), {{0}}},
        // Text occurs nowhere when the view's encoding cannot write it, or with a zero character.
        {U"€", Exact, TextEncoding::Koi8R, "", "", std::nullopt},
        {U"€", EitherCase, TextEncoding::Koi8R, "", "", std::nullopt},
        {std::u32string_view(U"a\0b", 3), Exact, TextEncoding::Windows1251, "", "", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.bytes) + " " + std::to_string(row.text.size()));
        const SearchTarget target = searchTargetFor(row.text, row.options, row.encoding);
        EXPECT_EQ(target.refusal, row.refusal);
        if (!row.refusal.empty()) {
            EXPECT_FALSE(target.pattern);
            continue;
        }
        ASSERT_EQ(target.pattern.has_value(), row.matches.has_value());
        if (row.matches) {
            EXPECT_EQ(matchesIn(*target.pattern, row.bytes), *row.matches);
        }
    }
}

class SearchModesTest : public test::EngineFixture {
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
    const std::string& status() const { return window.text(WindowPort::Text::StatusBar1); }
};

enum class Step { Button, Next, Previous };

void take(RegionEngine& engine, Step step, const SearchQuery& query) {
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

TEST_F(SearchModesTest, EachStepMovesTheRegionAsTheButtonDoes) {
    const struct {
        SearchOptions options;
        std::u32string_view text;
        Step step;
        std::int64_t from;
        // Where the region then starts and how long it is; -1 for "Строка не найдена !".
        std::int64_t offset, size;
    } rows[] = {
        {Exact, U"needle", Step::Next, 0, 100, 1000},
        {Exact, U"needle", Step::Next, 100, 2000, 1000},
        {Exact, U"needle", Step::Next, 2001, 4500, 500},
        {Exact, U"needle", Step::Next, 4500, -1, 0},
        {Exact, U"needle", Step::Previous, 4000, 2000, 1000},
        {Exact, U"needle", Step::Previous, 2000, 100, 1000},
        {Exact, U"needle", Step::Previous, 2001, 2000, 1000},
        {Exact, U"needle", Step::Previous, 100, -1, 0},
        {Exact, U"NEEDLE", Step::Next, 0, -1, 0},
        {EitherCase, U"NEEDLE", Step::Next, 0, 100, 1000},
        {EitherCase, U"NeEdLe", Step::Previous, 4000, 2000, 1000},
        {EitherCase, U"NEEDLE", Step::Button, 2000, 2000, 1000},
        {EitherCase, U"NEEDLE", Step::Button, 2001, 4500, 500},
        {Hex, U"6E 65 65 64 6C 65", Step::Button, 101, 2000, 1000},
        {Hex, U"6e65??646c65", Step::Next, 2000, 4500, 500},
        {Hex, U"6E 65 65 64 6C 65", Step::Previous, 2000, 100, 1000},
        {Hex, U"6E 65 65 64 6C 66", Step::Next, 0, -1, 0},
    };
    openNeedles();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.step)) + " from " +
                     std::to_string(row.from));
        startAt(row.from);
        engine.setSearchOptions(row.options);
        take(engine, row.step, query(std::u32string(row.text)));
        if (row.offset < 0) {
            EXPECT_EQ(window.messages, std::vector<std::string>{messages::TextNotFound});
            EXPECT_EQ(state().RegionOffset, row.from);
            EXPECT_EQ(offsetEdit().text(), std::to_string(row.from));
            continue;
        }
        EXPECT_TRUE(window.messages.empty());
        EXPECT_EQ(state().RegionOffset, row.offset);
        EXPECT_EQ(state().RegionSize, row.size);
        EXPECT_EQ(offsetEdit().text(), std::to_string(row.offset));
        EXPECT_EQ(sizeEdit().text(), std::to_string(row.size));
        EXPECT_EQ(window.viewText.substr(0, 6), "needle");
    }
}

TEST_F(SearchModesTest, TheDefaultModesButtonIsTheSearchOfTheTextsBytes) {
    engine.fileName().userEdit(
        dir.write("source", withText(patternBytes(100), 20, std::string_view("a\0b", 3))));
    startAt(0);
    engine.SearchBtnClick(query(U"a b"));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, 20);
    // A zero character of the field occurs nowhere.
    engine.SearchBtnClick(query(std::u32string(U"a\0b", 3)));
    EXPECT_EQ(window.messages, std::vector<std::string>{messages::TextNotFound});
}

TEST_F(SearchModesTest, RefusedTextsAreToldBeforeAnythingElseHappens) {
    const struct {
        SearchOptions options;
        std::u32string_view text;
        const std::string& message;
    } rows[] = {
        {Exact, U"", messages::EnterSearchText},
        {Hex, U" ", messages::EnterSearchText},
        {Hex, U"needle", messages::InvalidHexText},
    };
    for (const bool withFile : {false, true}) {
        if (withFile) {
            openNeedles();
        }
        for (const auto& row : rows) {
            for (const Step step : {Step::Button, Step::Next, Step::Previous}) {
                engine.setSearchOptions(row.options);
                startAt(1000);
                take(engine, step, query(std::u32string(row.text)));
                EXPECT_EQ(window.log, std::vector<std::string>{"message:" + row.message});
                EXPECT_EQ(state().RegionOffset, 1000);
            }
            window.clearLog();
            engine.countOccurrencesOf(query(std::u32string(row.text)));
            EXPECT_EQ(window.log, std::vector<std::string>{"message:" + row.message});
        }
    }
}

TEST_F(SearchModesTest, TheCountSaysHowManyAndWhichOneTheRegionStartsAt) {
    const struct {
        SearchOptions options;
        std::u32string_view text;
        std::int64_t from;
        std::string status;
    } rows[] = {
        {Exact, U"needle", 2000, "Вхождение 2 из 3"},
        {Exact, U"needle", 4500, "Вхождение 3 из 3"},
        {Exact, U"needle", 2001, "Вхождений: 3"},
        {EitherCase, U"NEEDLE", 100, "Вхождение 1 из 3"},
        {Exact, U"NEEDLE", 100, "Вхождений: 0"},
        {Hex, U"65 65", 2001, "Вхождение 2 из 3"},
        {Hex, U"6e 65 65 64 6c 65", 0, "Вхождений: 3"},
        {Exact, U"€", 0, "Вхождений: 0"},
    };
    openNeedles();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        engine.setSearchOptions(row.options);
        startAt(row.from);
        engine.countOccurrencesOf({std::u32string(row.text), row.text == U"€"
                                                                 ? TextEncoding::Koi8R
                                                                 : TextEncoding::Windows1251});
        EXPECT_TRUE(window.messages.empty());
        EXPECT_EQ(status(), row.status);
        EXPECT_EQ(state().RegionOffset, row.from);
    }
}

TEST_F(SearchModesTest, TheCountsTextGoesWhenTheRegionsOffsetNextChanges) {
    openNeedles();
    startAt(2000);
    engine.countOccurrencesOf(query(U"needle"));
    ASSERT_EQ(status(), "Вхождение 2 из 3");
    // Nothing that leaves the offset where it is takes the text away.
    engine.SearchBtnClick(query(U"needle"));
    sizeEdit().setValue(500);
    EXPECT_EQ(status(), "Вхождение 2 из 3");
    engine.findNext(query(U"needle"));
    EXPECT_EQ(state().RegionOffset, 4500);
    EXPECT_EQ(status(), "");

    engine.countOccurrencesOf(query(U"needle"));
    ASSERT_EQ(status(), "Вхождение 3 из 3");
    offsetEdit().setValue(100);
    EXPECT_EQ(status(), "");
}

// A source whose every read fails, as a disk's bad sector does.
class FailingSource : public SearchSource {
public:
    std::int64_t read(std::int64_t, char*, std::int64_t) override { return -1; }
    std::int64_t dataFrom(std::int64_t offset) override { return offset; }
    std::int64_t holeFrom(std::int64_t) override { return INT64_MAX; }
};

TEST_F(SearchModesTest, ACountWhoseReadFailsSaysSoInTheStatusBar) {
    openNeedles();
    engine.setSearchSourceFactory([](int) { return std::make_unique<FailingSource>(); });
    startAt(2000);
    engine.countOccurrencesOf(query(U"needle"));
    EXPECT_EQ(status(), messages::ReadError);
    EXPECT_TRUE(window.messages.empty());
    offsetEdit().setValue(100);
    EXPECT_EQ(status(), "");
}

TEST_F(SearchModesTest, TheModeShowsInTheStatusBarsOwnPartWhenItIsNotTheDefault) {
    const struct {
        SearchOptions options;
        std::string shown;
    } rows[] = {
        {EitherCase, "Без учёта регистра"},
        {Hex, "Байты"},
        {SearchOptions{SearchMode::Hex, false}, "Байты"},
        {Exact, ""},
    };
    for (const auto& row : rows) {
        engine.setSearchOptions(row.options);
        EXPECT_EQ(engine.searchOptions(), row.options);
        EXPECT_EQ(window.text(WindowPort::Text::SearchModeLabel), row.shown);
    }
}

// A window that cancels every search as soon as it starts, as the user's "Отмена" does.
class CancellingWindow : public test::RecordingWindow {
public:
    std::optional<std::int64_t> runSearch(const SearchScan& scan,
                                          std::int64_t restOfFile) override {
        log.push_back("search of " + std::to_string(restOfFile));
        SearchControl control;
        control.cancelRequested = true;
        return scan(control);
    }
};

TEST(SearchModesCancel, ACancelInAnyDirectionChangesNothingAndSaysNothing) {
    test::TempDir dir;
    CancellingWindow window;
    RegionEngine engine(window);
    engine.adoptWorkBuffer(allocateWorkBuffer());
    engine.fileName().userEdit(dir.write("source", withText(patternBytes(5000), 4500, "needle")));
    engine.offsetEdit().setValue(1000);
    const SearchQuery query{U"needle"};
    // What each goes through: the rest of the file forward, the offset backward, the whole file
    // for the count.
    const std::vector<std::pair<std::function<void()>, std::int64_t>> steps = {
        {[&] { engine.findNext(query); }, 3999},
        {[&] { engine.findPrevious(query); }, 1000},
        {[&] { engine.countOccurrencesOf(query); }, 5000},
    };
    for (const auto& [step, bytes] : steps) {
        window.clearLog();
        step();
        EXPECT_EQ(window.log,
                  (std::vector<std::string>{"busy", "search of " + std::to_string(bytes), "idle"}));
        EXPECT_EQ(engine.state().RegionOffset, 1000);
        EXPECT_EQ(engine.offsetEdit().text(), "1000");
        EXPECT_FALSE(engine.searchRunning());
    }
    engine.setSearchOptions({SearchMode::Hex, true});
    window.clearLog();
    engine.SearchBtnClick(SearchQuery{U"6E 65 65 64 6C 65"});
    EXPECT_EQ(window.log, (std::vector<std::string>{"busy", "search of 4000", "idle"}));
    EXPECT_EQ(engine.state().RegionOffset, 1000);
    engine.closeSource();
}

}  // namespace
}  // namespace tarvel
