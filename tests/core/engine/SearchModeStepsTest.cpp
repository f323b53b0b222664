// The search's modes and steps in the engine: the steps after and before the region's offset, the
// texts refused before anything else happens, the count and its text in the status bar, a count
// whose read fails, the mode's part of the status bar, and what a cancel leaves.
#include "CancellingWindow.h"
#include "SearchModesFixture.h"
#include "engine/UserMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel {
namespace {

using test::EitherCase;
using test::Exact;
using test::Hex;
using test::patternBytes;
using test::Regex;
using test::RegexEitherCase;
using test::SearchModesTest;
using test::Step;
using test::take;
using test::withText;

// Drives the engine's button, next and previous steps and its count in text, hexadecimal and
// regular-expression mode, mostly over one 5000-byte file with "needle" at 100, 2000 and 4500. For
// a table row, startAt() places the region and clears log and messages, setSearchOptions() picks
// the mode, and take() or countOccurrencesOf() searches. The button accepts a match at the offset
// itself, next begins one byte later, and previous takes the nearest start before it. Two tests
// swap in a source that fails and a window that cancels, to see what is told and what stays as it
// was.
TEST_F(SearchModesTest, EachStepMovesTheRegionAsTheButtonDoes) {
    const struct {
        SearchOptions options;
        std::u32string_view text;
        Step step;
        // Starting at 4500 already cuts the region to 5000 - 4500 = 500 bytes, and the step back
        // from there to 2000 keeps those 500: a hit shrinks the size when it must but does not
        // grow it again.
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
        {Regex, U"ne+dle", Step::Next, 0, 100, 1000},
        {Regex, U"n[e]{2}d(le|xx)", Step::Button, 100, 100, 1000},
        {Regex, U"needle|NEEDLE", Step::Button, 2001, 4500, 500},
        {Regex, U"needle", Step::Next, 4500, -1, 0},
        {Regex, U"ne*dle", Step::Previous, 4500, 2000, 500},
        {Regex, U"needle", Step::Previous, 100, -1, 0},
        {Regex, U"NEEDLE", Step::Next, 0, -1, 0},
        {RegexEitherCase, U"NE+DLE", Step::Next, 100, 2000, 1000},
        {RegexEitherCase, U"N[E]EDLE", Step::Previous, 4000, 2000, 1000},
        // A character the view's encoding cannot write occurs nowhere.
        {Regex, U"中+", Step::Next, 0, -1, 0},
    };
    openNeedles();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.step)) + " from " +
                     std::to_string(row.from));
        startAt(row.from);
        engine.setSearchOptions(row.options);
        take(engine, row.step, query(std::u32string(row.text)));
        // A miss has to leave the offset as it was, in the state and in the field alike.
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
        // The view shows the file's own bytes, so it reads lower-case even for the rows that asked
        // in capitals.
        EXPECT_EQ(window.viewText.substr(0, 6), "needle");
    }
}

// The first search moves to 20. The second starts there, on the very bytes 61 00 62, and still
// finds nothing: a typed blank matches a zero byte, but a typed zero character does not.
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
        // A lone blank in hexadecimal counts as no text at all, while "needle" has letters that
        // are no hexadecimal digits and gets the other message.
        std::u32string_view text;
        const std::string& message;
    } rows[] = {
        {Exact, U"", messages::EnterSearchText},
        {Hex, U" ", messages::EnterSearchText},
        {Hex, U"needle", messages::InvalidHexText},
        {Regex, U"", messages::EnterSearchText},
    };
    // The round without a file expects the same boxes, so the text is judged before the file is
    // asked for. The fields hold the offset 1000 without a file too.
    for (const bool withFile : {false, true}) {
        if (withFile) {
            openNeedles();
        }
        for (const auto& row : rows) {
            for (const Step step : {Step::Button, Step::Next, Step::Previous}) {
                // The options are set before startAt() clears the log, so nothing that a change of
                // mode writes there can disturb the exact comparison below.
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

// The bar reads "occurrence 2 of 3" when a match starts exactly at the region's offset and
// "occurrences: 3" when none does, as from 2001. "65 65" stands at 101, 2001 and 4501, one byte
// into each needle, so there 2001 is the second place.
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
        {Regex, U"ne{2}dle", 2000, "Вхождение 2 из 3"},
        {RegexEitherCase, U"NEE?DLE", 4500, "Вхождение 3 из 3"},
        {Regex, U"NEEDLE", 100, "Вхождений: 0"},
        {Regex, U"€", 0, "Вхождений: 0"},
    };
    openNeedles();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.status);
        engine.setSearchOptions(row.options);
        startAt(row.from);
        // Windows-1251 has a euro sign and KOI8-R has none, so these rows ask in KOI8-R to get a
        // text that cannot be written. That gives a count of 0 and no message.
        engine.countOccurrencesOf({std::u32string(row.text), row.text == U"€"
                                                                 ? TextEncoding::Koi8R
                                                                 : TextEncoding::Windows1251});
        EXPECT_TRUE(window.messages.empty());
        EXPECT_EQ(status(), row.status);
        EXPECT_EQ(state().RegionOffset, row.from);
    }
}

// The button pressed at 2000 finds the match at 2000 and so moves nothing, and a new size leaves
// the offset alone too. The step to 4500 and the offset set to 100 do change it, and each empties
// the bar.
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
    // Data begins at whatever offset is asked about and the next hole is out of reach, so no
    // stretch can be passed over as a hole and the scan has to meet the failing read().
    std::int64_t dataFrom(std::int64_t offset) override { return offset; }
    std::int64_t holeFrom(std::int64_t) override { return INT64_MAX; }
};

TEST_F(SearchModesTest, ACountWhoseReadFailsSaysSoInTheStatusBar) {
    openNeedles();
    engine.setSearchSourceFactory([](int) { return std::make_unique<FailingSource>(); });
    // Text is matched as a byte pattern and an expression by a compiled one, so both kinds of
    // search have to report the failure.
    for (const SearchOptions& options : {Exact, Regex}) {
        engine.setSearchOptions(options);
        startAt(2000);
        engine.countOccurrencesOf(query(U"needle"));
        // The failure stands in the bar where the count would be, with no box, and it goes as a
        // count does, when the offset changes.
        EXPECT_EQ(status(), messages::ReadError);
        EXPECT_TRUE(window.messages.empty());
        offsetEdit().setValue(100);
        EXPECT_EQ(status(), "");
    }
}

// The texts say "case ignored", "bytes" and "regular expression". Hexadecimal reads the same with
// either case flag. Exact comes last so that its empty text has to replace a filled one.
TEST_F(SearchModesTest, TheModeShowsInTheStatusBarsOwnPartWhenItIsNotTheDefault) {
    const struct {
        SearchOptions options;
        std::string shown;
    } rows[] = {
        {EitherCase, "Без учёта регистра"},
        {Hex, "Байты"},
        {SearchOptions{SearchMode::Hex, false}, "Байты"},
        {Regex, "Регулярное выражение"},
        {RegexEitherCase, "Регулярное выражение без учёта регистра"},
        {Exact, ""},
    };
    for (const auto& row : rows) {
        engine.setSearchOptions(row.options);
        EXPECT_EQ(engine.searchOptions(), row.options);
        EXPECT_EQ(window.text(LabelPort::Text::SearchModeLabel), row.shown);
    }
}

// Next is announced with 5000 - 1001 = 3999 bytes because it starts one past the offset. The steps
// can follow one another without a reset, since a cancelled one leaves the offset at 1000.
TEST(SearchModesCancel, ACancelInAnyDirectionChangesNothingAndSaysNothing) {
    test::TempDir dir;
    test::CancellingWindow window;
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
    // The button includes the offset itself, so it goes through 5000 - 1000 = 4000 bytes, one more
    // than next.
    engine.setSearchOptions({SearchMode::Hex, true});
    window.clearLog();
    engine.SearchBtnClick(SearchQuery{U"6E 65 65 64 6C 65"});
    EXPECT_EQ(window.log, (std::vector<std::string>{"busy", "search of 4000", "idle"}));
    EXPECT_EQ(engine.state().RegionOffset, 1000);
    engine.closeSource();
}

}  // namespace
}  // namespace tarvel
