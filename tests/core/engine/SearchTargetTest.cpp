// What the search field's text asks for in each mode: the pattern it makes or the box that
// refuses it, a regular expression compiled or refused with the compiler's reason, and the modes'
// stored names.
#include "SearchModesFixture.h"
#include "engine/SearchTarget.h"
#include "engine/UserMessages.h"
#include "regex/RegexPattern.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {
namespace {

using test::EitherCase;
using test::Exact;
using test::Hex;
using test::Regex;
using test::RegexEitherCase;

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

TEST(SearchMode, EachModeReadsBackFromItsStoredNameAndNothingElseIsAMode) {
    for (const SearchMode mode : {SearchMode::Text, SearchMode::Hex, SearchMode::Regex}) {
        EXPECT_EQ(searchModeFromName(searchModeName(mode)), mode);
    }
    EXPECT_EQ(searchModeName(SearchMode::Regex), "Regex");
    for (const std::string_view name : {"", "regex", "Regexp", "Regex "}) {
        EXPECT_EQ(searchModeFromName(name), std::nullopt) << name;
    }
}

TEST(SearchTarget, ARegularExpressionIsCompiledOrRefusedWithTheCompilersReason) {
    const SearchTarget empty = searchTargetFor(U"", Regex, TextEncoding::Utf8);
    EXPECT_EQ(empty.refusal, messages::EnterSearchText);
    EXPECT_EQ(empty.reason, "");

    for (const std::u32string_view text : {U"(needle", U"a{2,1}", U"[z-a]", U"\\"}) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        const SearchTarget bad = searchTargetFor(text, Regex, TextEncoding::Utf8);
        EXPECT_EQ(bad.refusal, messages::InvalidRegex);
        const RegexCompileOutcome compiled = compileRegex(text, TextEncoding::Utf8, true);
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
    EXPECT_EQ(nowhere.refusal, "");
    EXPECT_TRUE(nowhere.occursNowhere());
}

}  // namespace
}  // namespace tarvel
