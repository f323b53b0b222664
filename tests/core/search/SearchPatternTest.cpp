// What each search mode looks for: bytes written in hexadecimal, and text in either case in each
// of the view's encodings, held against places in sample bytes.
#include "search/SearchPattern.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using E = TextEncoding;

// Every offset of `haystack` where the pattern starts, by trying each one.
std::vector<std::size_t> placesIn(const SearchPattern& pattern, std::string_view haystack) {
    std::vector<std::size_t> found;
    const auto* bytes = reinterpret_cast<const unsigned char*>(haystack.data());
    // The sum on the left keeps the unsigned sizes from wrapping: with a pattern longer than the
    // haystack the loop does not run and the list stays empty. Stepping by one byte also finds
    // places that overlap.
    for (std::size_t at = 0; at + pattern.size() <= haystack.size(); ++at) {
        if (pattern.matchesAt(bytes + at)) {
            found.push_back(at);
        }
    }
    return found;
}

// Blanks and tabs may stand around pairs of digits but not inside one, so "4d5a9000" is read and
// "4 D" is refused. Text with no digits at all is not refused: it gives a pattern of size zero.
TEST(SearchPattern, HexTextIsReadAsBytesOrRefused) {
    using namespace std::string_literals;
    // The s suffix keeps zero bytes in the expected strings; a plain literal would end at the
    // first of them.
    const struct {
        const char* text;
        std::optional<std::string> bytes;  // "?" here stands for any byte
    } rows[] = {
        {"4D 5A 90 00", "\x4D\x5A\x90\x00"s},
        {"4d5a9000", "\x4D\x5A\x90\x00"s},
        {"  4d  5A\t90 ", "\x4D\x5A\x90"s},
        {"ff ?? 00", "\xFF?\x00"s},
        {"????", "??"s},
        {"20", " "s},
        {"", ""s},
        {"   ", ""s},
        {"4", std::nullopt},
        {"4D5", std::nullopt},
        {"4 D", std::nullopt},
        {"0x4D", std::nullopt},
        {"4G", std::nullopt},
        {"?0", std::nullopt},
        {"МЗ", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto pattern = SearchPattern::fromHex(row.text);
        // Both sides must agree before either is dereferenced; a refused row has nothing further
        // to compare.
        ASSERT_EQ(pattern.has_value(), row.bytes.has_value());
        if (!pattern) {
            continue;
        }
        // The loop indexes places() by the offsets of the expected bytes, so differing sizes have
        // to stop the test here.
        ASSERT_EQ(pattern->size(), row.bytes->size());
        for (std::size_t i = 0; i < row.bytes->size(); ++i) {
            const auto& place = pattern->places()[i];
            if ((*row.bytes)[i] == '?') {
                EXPECT_TRUE(place.anyByte()) << i;
            } else {
                // An assertion rather than an expectation, because choices[0] is read next.
                ASSERT_EQ(place.choices.size(), 1u) << i;
                EXPECT_EQ(place.choices[0], row.bytes->substr(i, 1)) << i;
            }
        }
    }
}

TEST(SearchPattern, BytesMatchAsTheyAreAndTextBlanksAlsoMatchZeroBytes) {
    using namespace std::string_literals;
    // Nine bytes: blanks at 1 and 5, zero bytes at 3, 7 and 8.
    const std::string haystack = "a b\0c\x20z\0\0"s;
    EXPECT_EQ(placesIn(*SearchPattern::fromHex("20"), haystack), (std::vector<std::size_t>{1, 5}));
    EXPECT_EQ(placesIn(*SearchPattern::fromHex("00"), haystack),
              (std::vector<std::size_t>{3, 7, 8}));
    EXPECT_EQ(placesIn(*SearchPattern::fromHex("?? 00"), haystack),
              (std::vector<std::size_t>{2, 6, 7}));
    // The places of hex 20 and hex 00 together: a blank given as text takes both bytes, one given
    // in hex only itself.
    EXPECT_EQ(placesIn(SearchPattern::exactText(" "), haystack),
              (std::vector<std::size_t>{1, 3, 5, 7, 8}));
    EXPECT_EQ(placesIn(SearchPattern::exactText("B"), haystack), std::vector<std::size_t>{});
    EXPECT_EQ(placesIn(SearchPattern::eitherCase("B", E::Latin1), haystack),
              std::vector<std::size_t>{2});
}

TEST(SearchPattern, EitherCaseMatchesTheOtherCaseAsTheEncodingWritesIt) {
    // Text and haystack are raw bytes in the row's encoding, and places are byte offsets: in the
    // Greek row each sigma takes two bytes and each blank one, which puts the third sigma at 6.
    // Where a hex escape is followed by the letter a, the literal is split, or the a would be read
    // as another hex digit.
    const struct {
        const char* what;
        E encoding;
        std::string text;
        std::string haystack;
        std::vector<std::size_t> places;
    } rows[] = {
        {"Latin", E::Windows1251, "eeeeX", "EEEEx eeeex", {0, 6}},
        {"Cyrillic and Yo, windows-1251",
         E::Windows1251,
         "\xB8\xE6",  // ёж
         "\xA8\xC6 \xB8\xE6 \xA8\xE6",
         {0, 3, 6}},
        {"KOI8-R", E::Koi8R, "\xA3\xD6", "\xB3\xF6 \xA3\xD6", {0, 3}},
        {"IBM866", E::Ibm866, "\xF1\xA6", "\xF0\x86 \xF1\xA6", {0, 3}},
        {"Latin-1 accents", E::Latin1, "caf\xE9", "CAF\xC9 caf\xE9", {0, 5}},
        {"Latin-1 y with diaeresis has no upper case there", E::Latin1, "\xFF", "\xFF Y", {0}},
        {"UTF-8 Cyrillic",
         E::Utf8,
         "\xD1\x91\xD0\xB6",
         "\xD0\x81\xD0\x96 \xD1\x91\xD0\x96",
         {0, 5}},
        {"UTF-8: a byte of each case is no letter",
         E::Utf8,
         "\xD1\x91",  // ё: D1 91 / D0 81
         "\xD0\x91\xD1\x81",
         {}},
        {"UTF-8 Greek, final sigma apart",
         E::Utf8,
         "\xCF\x83",  // σ
         "\xCE\xA3 \xCF\x82 \xCF\x83",
         {0, 6}},
        {"UTF-8 Kelvin sign is not K", E::Utf8, "k", "\xE2\x84\xAA K k", {4, 6}},
        {"UTF-8 sharp s only itself", E::Utf8, "\xC3\x9F", "SS \xC3\x9F", {3}},
        {"a blank still matches a zero byte", E::Utf8, "a b", std::string("A\0B", 3), {0}},
        {"a stray byte matches only itself",
         E::Utf8,
         "\xFF"
         "a",
         "\xFF"
         "A\xFE"
         "a",
         {0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto pattern = SearchPattern::eitherCase(row.text, row.encoding);
        EXPECT_EQ(placesIn(pattern, row.haystack), row.places);
        // Matching the text's own case is what a case-sensitive search finds too.
        const auto exact = SearchPattern::exactText(row.text);
        // Each exact match must also be a match in either case. A row whose haystack lacks the
        // text in its own case, such as "a b", checks nothing here.
        for (const std::size_t at : placesIn(exact, row.haystack)) {
            EXPECT_TRUE(pattern.matchesAt(
                reinterpret_cast<const unsigned char*>(row.haystack.data()) + at));
        }
    }
}

// The sets are kept per offset and say nothing of how bytes combine: D0 is allowed at 0 and 91 at
// 1, yet D0 91 is neither case of the letter. Passing them is necessary for a match, not
// sufficient.
TEST(SearchPattern, BytesAtEachOffsetAreThoseOfEveryChoice) {
    const auto pattern = SearchPattern::eitherCase("\xD1\x91 ?", TextEncoding::Utf8);
    // Size counts bytes, not letters: two for the Cyrillic letter, then the blank and the question
    // mark.
    ASSERT_EQ(pattern.size(), 4u);
    EXPECT_EQ(pattern.bytesAt(0).count(), 2u);
    EXPECT_TRUE(pattern.bytesAt(0).test(0xD1) && pattern.bytesAt(0).test(0xD0));
    EXPECT_TRUE(pattern.bytesAt(1).test(0x91) && pattern.bytesAt(1).test(0x81));
    EXPECT_TRUE(pattern.bytesAt(2).test(' ') && pattern.bytesAt(2).test(0));
    EXPECT_EQ(pattern.bytesAt(3).count(), 1u);
    EXPECT_EQ(SearchPattern::fromHex("?? 41")->bytesAt(0).count(), 256u);
    // One past the last offset gives an empty set.
    EXPECT_EQ(pattern.bytesAt(4).count(), 0u);
}

}  // namespace
}  // namespace tarvel
