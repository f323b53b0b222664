// The regular-expression mode's compiled expressions: what they match in each encoding and case
// (PCRE2 run on small byte strings with the compiled code): the view's characters, ranges beyond
// ASCII, either case as the text mode takes it, typed blanks that also match zero bytes, and
// characters the encoding cannot write. Every row also holds the prefilter to be a superset and
// the figures to be right (expectSearchFigures).
#include "regex/RegexPattern.h"

#include "RegexTestMatches.h"
#include "TypedRegex.h"
#include "regex/RegexCompiled.h"
#include "search/SearchPattern.h"
#include "text/CaseFolding.h"

#include <gtest/gtest.h>

#include <bitset>
#include <optional>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using E = TextEncoding;
using namespace std::string_literals;
using test::allMatches;
using test::compileTyped;
using test::expectSearchFigures;
using test::inEncoding;
using test::startsOf;
using test::typedText;

// The byte offsets, in `subject` written in `encoding`, of its characters numbered `indices`.
std::vector<std::size_t> byteOffsets(E encoding, std::string_view subject,
                                     const std::vector<std::size_t>& indices) {
    const std::u32string text = typedText(subject);
    std::vector<std::size_t> offsets;
    for (const std::size_t index : indices) {
        offsets.push_back(TextDecoder(encoding).encode(text.substr(0, index))->size());
    }
    return offsets;
}

// The single bytes the expression matches, each tried alone.
std::vector<unsigned> bytesMatched(const RegexPattern::Compiled& compiled) {
    std::vector<unsigned> bytes;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (test::matchAt(compiled.code, std::string(1, static_cast<char>(byte)), 0)) {
            bytes.push_back(byte);
        }
    }
    return bytes;
}

// Rows of text: the pattern, the case, the subject and where matches start, in characters.
struct TextRow {
    const char* pattern;
    bool matchCase;
    const char* subject;
    std::vector<std::size_t> starts;
};

void expectTextRows(E encoding, const std::vector<TextRow>& rows) {
    for (const TextRow& row : rows) {
        SCOPED_TRACE(std::string(encodingName(encoding)) + ": " + row.pattern +
                     (row.matchCase ? "" : " (either case)"));
        const RegexCompileOutcome regex = compileTyped(row.pattern, encoding, row.matchCase);
        ASSERT_TRUE(regex.pattern) << regex.error;
        const std::string subject = inEncoding(encoding, row.subject);
        const RegexPattern::Compiled& compiled = regex.pattern->compiled();
        EXPECT_EQ(startsOf(allMatches(compiled.code, subject)),
                  byteOffsets(encoding, row.subject, row.starts));
        expectSearchFigures(compiled, subject);
    }
}

TEST(RegexPattern, MatchesTheCharactersOfTheViewsEncoding) {
    const std::vector<TextRow> rows = {
        {"привет", true, "Привет привет", {7}},
        {"привет", false, "Привет привет ПРИВЕТ пРиВеТ", {0, 7, 14, 21}},
        {"ДОМ|дым", false, "дом ДЫМ", {0, 4}},
        {"ё", false, "ЁёЕе", {0, 1}},
        {"Ё+", false, "ёЁёx", {0, 1, 2}},
        {"(?i)ж(?-i)ж", true, "ЖжЖЖжж", {0, 3, 4}},
        {"(?i:я)я", true, "яЯЯяяя", {2, 3, 4}},
        {"(?-i)Я", false, "яЯ", {1}},
        {"[а-я]+", true, "ДОМ дом Ёж ёж", {4, 5, 6, 9, 12}},
        {"[а-я]+", false, "ДОМ дом Ёж ёж", {0, 1, 2, 4, 5, 6, 9, 12}},
        {"[а-ё]", true, "яёЁ", {0, 1}},
        {"[а-ё]", false, "яёЁ", {0, 1, 2}},
        {"[Ё-я]", true, "Ёёa", {0}},
        {"[^а-я\\n]", true, "дОм\nя", {1}},
        {"д[^о]м", true, "дом дым д м", {4, 8}},
        {"п.р", true, "пар п р п\nр", {0, 4}},
        {"(?s)п.р", true, "пар п\nр", {0, 4}},
        {"^дом$", true, "дом\nдомик\nдом", {0, 10}},
        {"д(?=ом)", true, "дом да", {0}},
        {"(?<=д)ом", true, "дом ом", {1}},
        {"(д|до)м", true, "дом дм", {0, 4}},
        {"\\x41б", true, "AБ Aб", {3}},
        {"[\\x41-\\x43]+", false, "abcd", {0, 1, 2}},
        {"\\Q.ж\\E", true, "aж.ж", {2}},
        {"[\\Q]ж\\E]", true, "a]ж", {1, 2}},
        {"\\ж\\Ж", true, "жЖ", {0}},
        {"(?x) д о # comment\n м", true, "дом д о м", {0}},
        {"a{,2}", true, "aa a{,2}", {3}},
        {"(?<n>д)\\k<n>", false, "дД дм", {0}},
    };
    for (const E encoding : {E::Windows1251, E::Utf8, E::Koi8R, E::Ibm866}) {
        expectTextRows(encoding, rows);
    }
    expectTextRows(E::Latin1, {
                                  {"café", false, "CAFÉ café", {0, 5}},
                                  {"[à-ÿ]", true, "aàÿÀ", {1, 2}},
                                  {"[à-ÿ]", false, "aàÿÀ", {1, 2, 3}},
                                  {"ÿ", false, "ÿY", {0}},
                              });
    // In UTF-8 a class or "." takes a whole character; a byte that starts none is matched by
    // nothing but stands between characters.
    const struct {
        const char* pattern;
        std::string subject;
        std::vector<std::size_t> starts;
    } utf8Rows[] = {
        {".", "\xD0\xB0x", {0, 2}},
        {"[^x]", "\xD0\xB0x\xFF", {0}},
        {".", "\xFF\xD0\xB0\xD0", {1}},
        {"а", "\xD0\xD0\xB0", {1}},
        {"\\bа", "\xD0\xD0\xB0", {1}},
        {"а.б", "\xD0\xB0\xFF\xD0\xB1 \xD0\xB0\xD0\xB2\xD0\xB1", {6}},
    };
    for (const auto& row : utf8Rows) {
        SCOPED_TRACE(row.pattern);
        const RegexCompileOutcome regex = compileTyped(row.pattern, E::Utf8);
        ASSERT_TRUE(regex.pattern) << regex.error;
        EXPECT_EQ(startsOf(allMatches(regex.pattern->compiled().code, row.subject)), row.starts);
        expectSearchFigures(regex.pattern->compiled(), row.subject);
    }
}

// A range with an end beyond ASCII takes the bytes whose characters lie between its ends (KOI8-R
// does not keep its letters in alphabetical order), and in either case their partners too: held
// against the code page byte by byte.
TEST(RegexPattern, RangesTakeTheBytesOfTheCharactersBetweenTheirEnds) {
    const struct {
        const char* pattern;
        char32_t first;
        char32_t last;
        bool negated;
    } ranges[] = {
        {"[а-я]", U'а', U'я', false},     {"[А-Я]", U'А', U'Я', false},
        {"[а-ё]", U'а', U'ё', false},     {"[Ё-я]", U'Ё', U'я', false},
        {"[!-я]", U'!', U'я', false},     {"[^а-я]", U'а', U'я', true},
        {"[à-ÿ]", U'à', U'ÿ', false},     {"[Ђ-џ]", U'Ђ', U'џ', false},
        {"[\\x21-я]", U'!', U'я', false},
    };
    for (const E encoding : {E::Windows1251, E::Koi8R, E::Ibm866, E::Latin1}) {
        const TextDecoder decoder(encoding);
        for (const auto& range : ranges) {
            for (const bool matchCase : {true, false}) {
                SCOPED_TRACE(std::string(encodingName(encoding)) + ": " + range.pattern +
                             (matchCase ? "" : " (either case)"));
                const RegexCompileOutcome regex = compileTyped(range.pattern, encoding, matchCase);
                ASSERT_TRUE(regex.pattern) << regex.error;
                std::vector<unsigned> expected;
                std::string everyByte;
                for (unsigned byte = 0; byte < 256; ++byte) {
                    everyByte += static_cast<char>(byte);
                    const char32_t code = decoder.byteChar(static_cast<unsigned char>(byte));
                    auto inRange = [&](char32_t c) { return c >= range.first && c <= range.last; };
                    const std::optional<char32_t> other = otherCase(code);
                    const bool in = inRange(code) || (!matchCase && other && inRange(*other));
                    if (in != range.negated) {
                        expected.push_back(byte);
                    }
                }
                EXPECT_EQ(bytesMatched(regex.pattern->compiled()), expected);
                expectSearchFigures(regex.pattern->compiled(), everyByte);
            }
        }
    }
}

// Either case takes exactly the bytes the text mode's either-case search takes, for every
// character of each single-byte code page; the case-sensitive expression only its own byte.
TEST(RegexPattern, EitherCaseTakesTheBytesTheTextModeTakes) {
    for (const E encoding : {E::Windows1251, E::Koi8R, E::Ibm866, E::Latin1}) {
        const TextDecoder decoder(encoding);
        for (unsigned byte = 0x80; byte < 256; ++byte) {
            const char32_t code = decoder.byteChar(static_cast<unsigned char>(byte));
            const RegexCompileOutcome either =
                compileRegex(std::u32string(1, code), encoding, false);
            const RegexCompileOutcome exact = compileRegex(std::u32string(1, code), encoding, true);
            ASSERT_TRUE(either.pattern && exact.pattern) << byte;
            const std::bitset<256> textMode =
                SearchPattern::eitherCase(std::string(1, static_cast<char>(byte)), encoding)
                    .bytesAt(0);
            std::vector<unsigned> expected;
            for (unsigned other = 0; other < 256; ++other) {
                if (textMode[other]) {
                    expected.push_back(other);
                }
            }
            EXPECT_EQ(bytesMatched(either.pattern->compiled()), expected)
                << encodingName(encoding) << " byte " << byte;
            EXPECT_EQ(bytesMatched(exact.pattern->compiled()), std::vector<unsigned>{byte})
                << encodingName(encoding) << " byte " << byte;
        }
    }
    // In UTF-8 PCRE2's Unicode rules decide, which pair every Russian letter.
    for (char32_t code = U'А'; code <= U'я'; ++code) {
        const RegexCompileOutcome regex = compileRegex(std::u32string(1, code), E::Utf8, false);
        ASSERT_TRUE(regex.pattern);
        std::string other;
        appendUtf8(other, *otherCase(code));
        EXPECT_TRUE(test::matchAt(regex.pattern->compiled().code, other, 0))
            << static_cast<unsigned>(code);
    }
}

// Byte rows: the pattern, the subject's bytes and where matches start, in UTF-8 and KOI8-R alike.
struct ByteRow {
    const char* pattern;
    std::string subject;
    std::vector<std::size_t> starts;
};

void expectByteRows(const std::vector<ByteRow>& rows) {
    for (const E encoding : {E::Utf8, E::Koi8R}) {
        for (const ByteRow& row : rows) {
            SCOPED_TRACE(std::string(encodingName(encoding)) + ": " + row.pattern);
            const RegexCompileOutcome regex = compileTyped(row.pattern, encoding);
            ASSERT_TRUE(regex.pattern) << regex.error;
            EXPECT_EQ(startsOf(allMatches(regex.pattern->compiled().code, row.subject)),
                      row.starts);
            expectSearchFigures(regex.pattern->compiled(), row.subject);
        }
    }
}

// A blank the user typed also matches a zero byte, which the view shows as a blank; a blank by
// its number, and "\s", do not.
TEST(RegexPattern, TypedBlanksAlsoMatchZeroBytes) {
    expectByteRows({
        {" ", "a b\0c"s, {1, 3}},
        {"a b", "a b a\0b"s, {0, 4}},
        {"a\\ b", "a b a\0b"s, {0, 4}},
        {"\\Q \\E", "a b\0c"s, {1, 3}},
        {"[ ]", "a b\0c"s, {1, 3}},
        {"[^ ]", "a b\0c"s, {0, 2, 4}},
        {"[ -!]", " \0!\x1F"s, {0, 1, 2}},
        {"\\x20", "a b\0c"s, {1}},
        {"[\\x20]", "a b\0c"s, {1}},
        {"\\s", " \0\t"s, {0, 2}},
        {"\\x00", "a b\0c"s, {3}},
        {"[\\x00]", "a b\0c"s, {3}},
        {"\\0", "a\0"s, {1}},
        {"\\c@", "a\0"s, {1}},
        {"\\x{0}", "a\0"s, {1}},
        {"(?x)a b", "ab a b"s, {0}},
        {"(?x)a\\ b", "ab a b a\0b"s, {3, 7}},
        {"(?x)[ ]", " \0a"s, {0, 1}},
        {"(?xx)[a ]", "a \0"s, {0}},
    });
}

// A character the encoding cannot write matches nothing: the whole expression occurs nowhere
// when every match needs it, as in the text search, while the rest of an alternation or a class
// still matches.
TEST(RegexPattern, CharactersTheEncodingCannotWriteMatchNothing) {
    for (const char* nowhere : {"€", "€+", "a€", "€{2}", "\\Q€\\E"}) {
        const RegexCompileOutcome regex = compileTyped(nowhere, E::Koi8R);
        EXPECT_FALSE(regex.pattern) << nowhere;
        EXPECT_EQ(regex.error, "") << nowhere;
        EXPECT_TRUE(compileTyped(nowhere, E::Utf8).pattern) << nowhere;
    }
    // A refusal still says why.
    EXPECT_EQ(compileTyped("€(", E::Koi8R).error, "missing closing parenthesis at offset 2");
    expectTextRows(E::Koi8R, {
                                 {"x|€", true, "ax", {1}},
                                 {"[а€]", true, "xа", {1}},
                                 {"[^€]", true, "аб", {0, 1}},
                                 {"€?б", true, "аб", {1}},
                                 {"€*б", true, "аб", {1}},
                                 {"(€)|б", true, "аб", {1}},
                                 {"[€]|б", true, "аб", {1}},
                             });
    // In either case the other case may have a byte: Latin-1 has ÿ but not Ÿ.
    expectTextRows(E::Latin1, {{"Ÿ", false, "aÿY", {1}}});
    EXPECT_FALSE(compileTyped("Ÿ", E::Latin1, true).pattern);
}

}  // namespace
}  // namespace tarvel
