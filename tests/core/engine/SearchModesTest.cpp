// The search's modes and steps in the engine: what the field's text asks for, the steps after and
// before the region's offset, the count and its text in the status bar, the mode's part of the
// status bar, and what a cancel leaves; the regular-expression mode's refusals, its searches over
// lines and letters of either case, and a search that gives an expression up.
#include "CancellingWindow.h"
#include "EngineFixture.h"
#include "SearchTestBytes.h"
#include "engine/SearchTarget.h"
#include "engine/UserMessages.h"
#include "regex/RegexPattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {
namespace {

using test::patternBytes;
using test::withText;

// Checks the search from the typed text to the region it moves, in two layers. First
// searchTargetFor() is called alone: it turns text, options and encoding into a refusal, a byte
// pattern, a compiled expression or a target that occurs nowhere. Then the engine's button, next,
// previous and count run over a file of needles and over a small UTF-8 log, and state, fields,
// view, status bar and boxes are compared. Both fixtures use startAt(), which places the region
// and clears log and messages just before a step. Two tests replace the window, so that a search
// gives up or is cancelled.
constexpr SearchOptions Exact{SearchMode::Text, true};
// The flag says whether letter case counts: with false, "NEEDLE" is found where the file has
// "needle".
constexpr SearchOptions EitherCase{SearchMode::Text, false};
constexpr SearchOptions Hex{SearchMode::Hex, true};
constexpr SearchOptions Regex{SearchMode::Regex, true};
constexpr SearchOptions RegexEitherCase{SearchMode::Regex, false};

// Where a pattern matches in `bytes`, one place after another.
std::vector<std::size_t> matchesIn(const SearchPattern& pattern, std::string_view bytes) {
    std::vector<std::size_t> at;
    // matchesAt() gets a bare pointer and cannot know where the bytes end, so the bound is kept
    // here. Written as a sum it needs no unsigned subtraction, and a pattern longer than the bytes
    // simply gives no place. Moving on by one byte lists overlapping matches too.
    for (std::size_t p = 0; p + pattern.size() <= bytes.size(); ++p) {
        if (pattern.matchesAt(reinterpret_cast<const unsigned char*>(bytes.data() + p))) {
            at.push_back(p);
        }
    }
    return at;
}

// Three outcomes are told apart: a refusal without a pattern, a pattern, and neither, which means
// that the text is acceptable but occurs nowhere. Hexadecimal digits are taken in either case but
// must come in pairs, so "4D5" is refused, and a no-break space does not pass as a blank.
TEST(SearchTarget, TheFieldsTextIsReadAsTheModeSays) {
    const struct {
        std::u32string_view text;
        SearchOptions options;
        TextEncoding encoding;
        // The box that refuses the search, or where the pattern matches in `bytes` (nothing for a
        // text that occurs nowhere).
        std::string refusal;
        // Places are byte offsets. "20 00" fits the five bytes 20 00 00 00 20 at 0 alone: at 1 and
        // 2 the 20 would have to match a zero byte, and at 3 the 00 a blank. In UTF-8 the capital
        // Ж is D0 96 and the small one D0 B6, so either case is found at 0 and 2.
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
            // A refused text must not carry a pattern that a caller could go on to search with.
            EXPECT_FALSE(target.pattern);
            continue;
        }
        // An ASSERT, because the comparison below reads through the optional and must not be
        // reached when it is empty.
        ASSERT_EQ(target.pattern.has_value(), row.matches.has_value());
        if (row.matches) {
            EXPECT_EQ(matchesIn(*target.pattern, row.bytes), *row.matches);
        }
    }
}

TEST(SearchMode, EachModeReadsBackFromItsStoredNameAndNothingElseIsAMode) {
    for (const SearchMode mode : {SearchMode::Text, SearchMode::Hex, SearchMode::Regex}) {
        EXPECT_EQ(searchModeFromName(searchModeName(mode)), mode);
    }
    // The round trip above would still pass if both functions changed a name together; this line
    // holds the stored spelling itself.
    EXPECT_EQ(searchModeName(SearchMode::Regex), "Regex");
    // A name has to match whole and by case: a small first letter or one blank at the end is
    // enough to make it no mode.
    for (const std::string_view name : {"", "regex", "Regexp", "Regex "}) {
        EXPECT_EQ(searchModeFromName(name), std::nullopt) << name;
    }
}

TEST(SearchTarget, ARegularExpressionIsCompiledOrRefusedWithTheCompilersReason) {
    // An empty expression is refused as a missing text, as in the other modes, and so carries no
    // compiler's reason.
    const SearchTarget empty = searchTargetFor(U"", Regex, TextEncoding::Utf8);
    EXPECT_EQ(empty.refusal, messages::EnterSearchText);
    EXPECT_EQ(empty.reason, "");

    // In turn: a group left open, a repeat whose limits are reversed, a range whose ends are
    // reversed, and a backslash with nothing after it.
    for (const std::u32string_view text : {U"(needle", U"a{2,1}", U"[z-a]", U"\\"}) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        const SearchTarget bad = searchTargetFor(text, Regex, TextEncoding::Utf8);
        EXPECT_EQ(bad.refusal, messages::InvalidRegex);
        // The expected reason comes from compiling the same text directly, so the test does not
        // depend on the wording. The last argument repeats the case flag of Regex.
        const RegexCompileOutcome compiled = compileRegex(text, TextEncoding::Utf8, true);
        // With an empty error the comparison below could pass although no reason was given.
        ASSERT_FALSE(compiled.error.empty());
        EXPECT_EQ(bad.reason, compiled.error);
        EXPECT_FALSE(bad.regex);
    }

    const SearchTarget good = searchTargetFor(U"ERROR|FATAL", RegexEitherCase, TextEncoding::Utf8);
    EXPECT_EQ(good.refusal, "");
    EXPECT_EQ(good.reason, "");
    EXPECT_TRUE(good.regex);
    EXPECT_FALSE(good.occursNowhere());

    // A character the encoding cannot write: the search runs and finds nothing.
    const SearchTarget nowhere = searchTargetFor(U"€+", Regex, TextEncoding::Koi8R);
    // No refusal here, unlike for a bad expression: the user gets the ordinary "not found" and no
    // complaint about the text.
    EXPECT_EQ(nowhere.refusal, "");
    EXPECT_TRUE(nowhere.occursNowhere());
}

// GoogleTest makes a new fixture for each test, so a mode, an offset or a status text does not
// reach the next test. Rows within one test do share the engine, and startAt() is what separates
// them.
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
        // ASSERT returns from the function it stands in, which is why this helper returns void.
        ASSERT_TRUE(state().FileOpened);
        window.clearLog();
    }
    // The region of 1000 bytes at `offset`, or of the rest of the file from there.
    void startAt(std::int64_t offset) {
        // A size of 1 fits at any offset inside the file, so the offset can be set as far as the
        // last byte. The 1000 asked for afterwards is cut to what is left: 500 at offset 4500.
        sizeEdit().setValue(1);
        offsetEdit().setValue(offset);
        sizeEdit().setValue(1000);
        // Cleared last, because setting the fields can itself write to the log.
        window.clearLog();
        window.messages.clear();
    }
    // No encoding is named, so the query takes the one SearchQuery has by default.
    static SearchQuery query(std::u32string text) { return {std::move(text)}; }
    const std::string& status() const { return window.text(LabelPort::Text::StatusBar1); }
};

// The values show up as numbers in the failure traces: 0 is the button, 1 next, 2 previous.
enum class Step { Button, Next, Previous };

void take(RegionEngine& engine, Step step, const SearchQuery& query) {
    // There is no default label, so a compiler that checks switches over enums can point at a step
    // added above and left out here.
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

// A match at the offset itself counts for the button alone: from 2000 the button stays at 2000,
// next goes on to 4500 and previous back to 100. From 2001 previous gives 2000, because a match
// need only start before the offset and may run past it.
TEST_F(SearchModesTest, EachStepMovesTheRegionAsTheButtonDoes) {
    const struct {
        SearchOptions options;
        std::u32string_view text;
        Step step;
        // Starting at 4500 cuts the region to 5000 - 4500 = 500 bytes, and the step back from
        // there to 2000 keeps those 500: a hit shrinks the size when it must but does not grow it
        // again.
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
        // The view shows the file's own bytes, lower-case even for the rows that asked in
        // capitals.
        EXPECT_EQ(window.viewText.substr(0, 6), "needle");
    }
}

// No mode is set here, so this is the engine's default. The second search starts at 20, on the
// very bytes 61 00 62, and still finds nothing: a typed blank matches a zero byte, a typed zero
// character does not.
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
        {Regex, U"", messages::EnterSearchText},
    };
    // The round without a file expects the same boxes, so the text is judged before the file is
    // asked for.
    for (const bool withFile : {false, true}) {
        if (withFile) {
            openNeedles();
        }
        for (const auto& row : rows) {
            for (const Step step : {Step::Button, Step::Next, Step::Previous}) {
                // Set before startAt() clears the log, so nothing that a change of mode writes
                // there can disturb the exact comparison below.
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
// "occurrences: 3" when none does. "65 65" stands at 101, 2001 and 4501, one byte into each
// needle, so from 2001 it is the second of three.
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
        // KOI8-R has no euro sign while Windows-1251 does, so the encoding is switched for these
        // rows to get a text that cannot be written.
        engine.countOccurrencesOf({std::u32string(row.text), row.text == U"€"
                                                                 ? TextEncoding::Koi8R
                                                                 : TextEncoding::Windows1251});
        EXPECT_TRUE(window.messages.empty());
        EXPECT_EQ(status(), row.status);
        EXPECT_EQ(state().RegionOffset, row.from);
    }
}

// The button pressed at 2000 finds the match at 2000, so the offset does not change and the text
// stays. The step to 4500 and the offset set to 100 each change it and empty the bar.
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

// Offsets here are counted in bytes, and a Cyrillic letter takes two in UTF-8, so the tests look
// places up with at() instead of writing numbers down. The whole log is 218 bytes, which means
// that the 1000 bytes startAt() asks for are cut to the rest of the file.
class RegexModeTest : public SearchModesTest {
protected:
    void openLog() {
        engine.fileName().userEdit(dir.write("log", LogText));
        // The window's log is not cleared here, unlike in openNeedles(); the tests that open this
        // file call startAt() before they compare it.
        ASSERT_TRUE(state().FileOpened);
    }
    static SearchQuery utf8(std::u32string text) { return {std::move(text), TextEncoding::Utf8}; }
    // Where `text` first stands in the log.
    static std::int64_t at(std::string_view text) {
        const std::size_t found = LogText.find(text);
        // A missing text would turn into -1 below, the very mark the tables use for "not found",
        // so it has to be reported here. EXPECT and not ASSERT, because the function returns a
        // value.
        EXPECT_NE(found, std::string_view::npos) << text;
        return static_cast<std::int64_t>(found);
    }
    // The final newline, at 217. A search backward from here takes in the matches that start
    // before it.
    static constexpr std::int64_t LastByte = static_cast<std::int64_t>(LogText.size()) - 1;
};

TEST_F(RegexModeTest, StepsAndTheCountFindExpressionsAcrossLinesAndInEitherCase) {
    // "ERROR disk" has "timeout" on the line after it and matches; "ERROR net" has "ok" there and
    // does not. With (?s) the dot crosses line ends, so INFO reaches FATAL, while FATAL finds no
    // "start" behind it. "^timeout$" passes over the word at the end of the "retry" line, and the
    // + 3 steps over "ok" and its newline.
    const struct {
        SearchOptions options;
        std::u32string_view text;
        Step step;
        // FATAL stands at 190, after 20 bytes of date and time. Thirty bytes back, at 160, is the
        // blank before the last word of the line above, so the next date ahead is the one at 170.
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
        // Read back from the state, because startAt() has cut the size to the rest of the file.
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
        // From "ERROR net" at 107 the region is 218 - 107 = 111 bytes, and the step back to "ERROR
        // disk" at 51 keeps 111 although 167 are left. From 0 the same hit cuts 218 to 167.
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
        // In ascending order, since both walks are compared with it and its last entry is used as
        // the last occurrence. Matches may overlap: "04 FATAL" starts one at 187 and another at
        // 188.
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
        // The walk ends with the "not found" box. The bound lets it collect one place more than
        // expected, which is enough to fail the comparison and keeps a search that does not move
        // from looping for ever.
        while (window.messages.empty() && forward.size() <= row.starts.size()) {
            forward.push_back(state().RegionOffset);
            engine.findNext(search);
        }
        EXPECT_EQ(forward, row.starts);

        window.messages.clear();
        std::vector<std::int64_t> backward;
        startAt(LastByte);
        // The first step back stands in the loop's start, so a place is recorded only after a
        // search that found one.
        for (engine.findPrevious(search);
             window.messages.empty() && backward.size() <= row.starts.size();
             engine.findPrevious(search)) {
            // Put in front, because the walk meets the places from last to first.
            backward.insert(backward.begin(), state().RegionOffset);
        }
        EXPECT_EQ(backward, row.starts);

        // None of the expected places is 0, so the count from there names no occurrence and gives
        // the total alone.
        startAt(0);
        engine.countOccurrencesOf(search);
        EXPECT_EQ(status(), "Вхождений: " + std::to_string(row.starts.size()));
        // On the last place the occurrence's number equals the total, "3 of 3" for the row with
        // three places.
        startAt(row.starts.back());
        engine.countOccurrencesOf(search);
        EXPECT_EQ(status(), "Вхождение " + std::to_string(row.starts.size()) + " из " +
                                std::to_string(row.starts.size()));
    }
}

TEST_F(RegexModeTest, ABadExpressionIsRefusedWithItsReasonAndNothingElseChanges) {
    // The group is left open, so compiling fails. The reason is asked of the compiler itself,
    // which keeps its wording out of the test.
    const std::string reason = compileRegex(U"ERROR(", TextEncoding::Utf8, true).error;
    ASSERT_FALSE(reason.empty());
    engine.setSearchOptions(Regex);
    const std::vector<std::function<void()>> steps = {
        [&] { engine.SearchBtnClick(utf8(U"ERROR(")); },
        [&] { engine.findNext(utf8(U"ERROR(")); },
        [&] { engine.findPrevious(utf8(U"ERROR(")); },
        [&] { engine.countOccurrencesOf(utf8(U"ERROR(")); },
    };
    // As with the other refusals, no file need be open for the expression to be judged.
    for (const bool withFile : {false, true}) {
        if (withFile) {
            openLog();
        }
        for (const auto& step : steps) {
            // Going to 0 and then to 40 changes the offset for certain, which takes away the
            // reason the step before left in the bar. Each step so begins with an empty bar.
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
    // "040" is another text but the same number, so the field is edited while the offset stays 40.
    offsetEdit().userEdit("040");
    EXPECT_EQ(state().RegionOffset, 40);
    EXPECT_EQ(status(), reason);
    // A good expression moves the region from 40 to 51, and that change of offset is what empties
    // the bar.
    engine.findNext(utf8(U"ERROR \\w+"));
    EXPECT_EQ(state().RegionOffset, at("ERROR disk"));
    EXPECT_EQ(status(), "");
}

// A window whose every search ends as the regular-expression search does when PCRE2 gives an
// expression up.
class GivingUpWindow : public test::RecordingWindow {
public:
    // The engine hands its searches to the window, so overriding this one method decides how each
    // of them ends. The scan is ignored and no byte is read by it.
    SearchStatus runSearch(const SearchScan&, std::int64_t) override {
        log.push_back("search");
        return SearchStatus::GaveUp;
    }
};

// The engine is built by hand because the fixture's window cannot be made to give up. The window
// comes first, so that it outlives the engine built on it.
TEST(RegexModeGivingUp, ASearchThatGaveTheExpressionUpSaysSoAndMovesNothing) {
    test::TempDir dir;
    GivingUpWindow window;
    RegionEngine engine(window);
    engine.adoptWorkBuffer(allocateWorkBuffer());
    engine.fileName().userEdit(dir.write("log", LogText));
    engine.setSearchOptions(RegexEitherCase);
    engine.sizeEdit().setValue(10);
    engine.offsetEdit().setValue(40);
    // The expression compiles and so is not refused. That the search gives up is the window's
    // doing here and not this text's.
    const SearchQuery query{U"(a+)+$", TextEncoding::Utf8};
    const std::vector<std::function<void()>> steps = {
        [&] { engine.SearchBtnClick(query); },
        [&] { engine.findNext(query); },
        [&] { engine.findPrevious(query); },
        [&] { engine.countOccurrencesOf(query); },
    };
    for (const auto& step : steps) {
        // Away from 40 and back, so that the text of the step before is gone from the bar while
        // the offset is again the one expected below.
        engine.offsetEdit().setValue(41);
        engine.offsetEdit().setValue(40);
        window.clearLog();
        step();
        // The busy cursor is taken back before the text is written, and the list holds no message:
        // giving up is told in the bar alone, for the steps as for the count.
        EXPECT_EQ(window.log,
                  (std::vector<std::string>{"busy", "search", "idle",
                                            "StatusBar1=" + messages::RegexTooComplex}));
        EXPECT_EQ(window.text(LabelPort::Text::StatusBar1), messages::RegexTooComplex);
        EXPECT_EQ(engine.state().RegionOffset, 40);
        EXPECT_TRUE(window.messages.empty());
    }
    // The text goes as a count's does, with the next change of the offset.
    engine.offsetEdit().setValue(41);
    EXPECT_EQ(window.text(LabelPort::Text::StatusBar1), "");
    engine.closeSource();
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
        // A cancelled search must also be over for the engine, or it would still count as running
        // when the next step begins.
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
