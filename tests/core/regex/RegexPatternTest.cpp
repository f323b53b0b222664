// The regular-expression mode's compiled expressions: what they match in each encoding and case
// (PCRE2 run on small byte strings with the compiled code), what the compile refuses and in which
// words, and the figures the streaming search takes from them (the longest match, the context a
// start needs, whether a match may hold a zero byte). Every row also holds the prefilter to be a
// superset and the figures to be right (expectSearchFigures).
#include "regex/RegexPattern.h"

#include "RegexTestMatches.h"
#include "regex/RegexCompiled.h"
#include "search/SearchPattern.h"
#include "text/CaseFolding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvel {
namespace {

using E = TextEncoding;
using namespace std::string_literals;
using test::allMatches;
using test::expectSearchFigures;
using test::inEncoding;
using test::startsOf;
using test::typedText;

RegexCompileOutcome compile(std::string_view utf8, E encoding, bool matchCase = true) {
    return compileRegex(typedText(utf8), encoding, matchCase);
}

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
        const RegexCompileOutcome regex = compile(row.pattern, encoding, row.matchCase);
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
        const RegexCompileOutcome regex = compile(row.pattern, E::Utf8);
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
                const RegexCompileOutcome regex = compile(range.pattern, encoding, matchCase);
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
            const RegexCompileOutcome regex = compile(row.pattern, encoding);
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
        const RegexCompileOutcome regex = compile(nowhere, E::Koi8R);
        EXPECT_FALSE(regex.pattern) << nowhere;
        EXPECT_EQ(regex.error, "") << nowhere;
        EXPECT_TRUE(compile(nowhere, E::Utf8).pattern) << nowhere;
    }
    // A refusal still says why.
    EXPECT_EQ(compile("€(", E::Koi8R).error, "missing closing parenthesis at offset 2");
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
    EXPECT_FALSE(compile("Ÿ", E::Latin1, true).pattern);
}

// What PCRE2 refuses, in its words, with the offset counted in the characters the user typed,
// whatever the encoding made of them.
TEST(RegexPattern, RefusalsSayWhyAndWhereInTypedCharacters) {
    const struct {
        const char* pattern;
        E encoding;
        const char* error;
    } rows[] = {
        {"(abcd", E::Utf8, "missing closing parenthesis at offset 5"},
        {"(абвг", E::Utf8, "missing closing parenthesis at offset 5"},
        {"(абвг", E::Koi8R, "missing closing parenthesis at offset 5"},
        {"(а б", E::Windows1251, "missing closing parenthesis at offset 4"},
        {"жж)", E::Ibm866, "unmatched closing parenthesis at offset 2"},
        {"[я-а]", E::Koi8R, "range out of order in character class at offset 3"},
        {"[я-а]", E::Utf8, "range out of order in character class at offset 3"},
        {"[z-a]", E::Windows1251, "range out of order in character class at offset 3"},
        {"ж{2,1}", E::Windows1251, "numbers out of order in {} quantifier at offset 5"},
        {"*ж", E::Koi8R, "quantifier does not follow a repeatable item at offset 0"},
        {"жж\\", E::Koi8R, "\\ at end of pattern at offset 3"},
        {"[\\d-я]", E::Koi8R, "invalid range in character class at offset 3"},
        {"\\x{430}", E::Windows1251,
         "character code point value in \\x{} or \\o{} is too large at offset 6"},
        {"(*UTF)ж", E::Windows1251, "using UTF is disabled by the application at offset 6"},
        {"(?<имя>ж)", E::Koi8R, "subpattern name expected at offset 3"},
        {"ж\\k<n>", E::Koi8R, "reference to non-existent subpattern at offset 4"},
        {"[[:word:]-]ж[", E::Koi8R, "missing terminating ] for character class at offset 13"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern);
        const RegexCompileOutcome regex = compile(row.pattern, row.encoding);
        EXPECT_FALSE(regex.pattern);
        EXPECT_EQ(regex.error, row.error);
    }
}

// How far an end that the prefilter reports may lie past a start, from Vectorscan's reading of
// what it scans: the whole expression's longest match, never shorter than one PCRE2 finds (each
// row's subject holds its longest), RegexMatchLimit when unbounded or unknown; the head's longest
// where trailing repeats are left out of the scan; the whole's where only a literal tail is
// scanned.
TEST(RegexPattern, MaxWidthReachesFromEveryStartToAReportedEnd) {
    const struct {
        const char* pattern;
        E encoding;
        std::string subject;
        std::int64_t maxWidth;
    } rows[] = {
        {"abc", E::Koi8R, "abc", 3},
        {"abc", E::Utf8, "abc", 3},
        {"привет", E::Koi8R, inEncoding(E::Koi8R, "привет"), 6},
        {"привет", E::Utf8, "привет", 12},
        {"ab?c", E::Koi8R, "abc ac", 3},
        {"a|bcd", E::Utf8, "a bcd", 3},
        {"[а-я]{2}", E::Koi8R, inEncoding(E::Koi8R, "яя"), 2},
        {"[а-я]{2}", E::Utf8, "яя", 4},
        {".", E::Koi8R, "\xFF", 1},
        {".", E::Utf8, "\xF0\x9F\x98\x80", 4},
        {"a(?=bcd)", E::Utf8, "abcd", 1},
        {"(?<=abc)d", E::Utf8, "abcd", 1},
        {"ab\\Kcd", E::Utf8, "abcd", 4},
        {"(?i)k", E::Utf8, "\xE2\x84\xAA", 3},
        {"(?i)s", E::Utf8, "\xC5\xBF", 2},
        {"(a)\\1", E::Utf8, "aa", 2},
        {"(?i)(k)\\1", E::Utf8, "k\xE2\x84\xAA", RegexMatchLimit},
        {"a+", E::Koi8R, "aaaa", 1},
        {"(panic|abort)[0-9]+", E::Utf8, "abort123", 6},
        {"x[0-9]*y?", E::Koi8R, "x123y", 1},
        {"ab[0-9]{2,}", E::Koi8R, "ab12345", 4},
        {"[0-9]{4}-[0-9]{2} FATAL", E::Utf8, "2024-03 FATAL", 13},
        {"(?i)[0-9]{2} ошибка", E::Koi8R, inEncoding(E::Koi8R, "12 ОШИБКА"), 9},
        {"[0-9]+ FATAL", E::Utf8, "2024 FATAL", RegexMatchLimit},
        {"(abc)\\1", E::Utf8, "abcabc", RegexMatchLimit},
        {"\\X", E::Utf8, "e\xCC\x81\xCC\x81", RegexMatchLimit},
        {"\\C", E::Utf8, "\xD0\xB0", RegexMatchLimit},
        {"[ab]{1,1000}", E::Koi8R, "abab", 1},
        {"[ab]{3,1000}c", E::Koi8R, "ababc", 1001},
        {"(?x) a b c # a comment that is no match", E::Koi8R, "abc", 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern);
        const RegexCompileOutcome regex = compile(row.pattern, row.encoding);
        ASSERT_TRUE(regex.pattern) << regex.error;
        EXPECT_EQ(regex.pattern->compiled().maxWidth, row.maxWidth);
        EXPECT_FALSE(allMatches(regex.pattern->compiled().code, row.subject).empty());
        expectSearchFigures(regex.pattern->compiled(), row.subject);
    }
}

// The bytes before a start that can decide a match there: one character, the longest lookbehind
// once for each level it nests, and one character more for "\b" and "^"; four bytes a character
// in UTF-8. The subjects put the deciding bytes as far back as they reach.
TEST(RegexPattern, ContextReachesEveryByteAStartDependsOn) {
    const struct {
        const char* pattern;
        E encoding;
        std::string subject;
        std::int64_t context;
    } rows[] = {
        {"abc", E::Koi8R, "abc", 1},
        {"abc", E::Utf8, "abc", 4},
        {"^a", E::Koi8R, "a\na ba", 1},
        {"\\bfoo", E::Koi8R, "foo afoo", 2},
        {"\\bfoo", E::Utf8,
         "foo \xD0\xB0"
         "foo",
         8},
        {"(?<=abc)d", E::Koi8R, "abcd xbcd", 4},
        {"(?<=abc)d", E::Utf8, "abcd xbcd", 16},
        {"(?<=a(?<=ba)c)x", E::Koi8R, "bacx xacx", 5},
        {"(?<=\\bab)c", E::Koi8R, "abc xabc", 3},
        {"(?<!ж)ом", E::Utf8, "жом дом", 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern);
        const RegexCompileOutcome regex = compile(row.pattern, row.encoding);
        ASSERT_TRUE(regex.pattern) << regex.error;
        EXPECT_EQ(regex.pattern->compiled().context, row.context);
        expectSearchFigures(regex.pattern->compiled(), row.subject);
    }
}

// Whether a match (or what a lookaround inspects) may hold a zero byte: false only when the
// expression's syntax proves it cannot, so that the search may skip holes.
TEST(RegexPattern, MayMatchZeroByteUnlessProvenNot) {
    const char* mayMatchZero[] = {
        ".",          "\\C",        "\\X",           "\\N",         "\\W",          "\\D",
        "\\S",        "\\H",        "\\V",           "\\P{L}",      "\\p{Cc}",      "[^a]",
        "[\\W]",      "[a\\D]",     "[\\x00-\\x1F]", "[[:cntrl:]]", "[[:^alpha:]]", " ",
        "a b",        "\\ ",        "[ ]",           "[ -~]",       "\\x00",        "\\0",
        "\\x{0}",     "\\c@",       "\\o{0}",        "[\\0]",       "(?x)ab",       "(?x:a)",
        "a(?=\\x00)", "(?<=[^a])b", "(*CR)a",        "a|b.",        "(?s).",        "\\Q \\E",
    };
    const char* cannot[] = {
        "abc",     "\\d",       "\\w",      "\\s",       "\\h",          "\\v",
        "\\R",     "\\n\\t\\r", "^a$",      "\\bfoo\\b", "a+b*c?",       "(a|b)c",
        "[abc]",   "[a-z]+",    "[^\\x00]", "[^ ]",      "[^\\0-\\x1F]", "(a)\\1",
        "\\p{L}",  "привет",    "[а-я]",    "\\x20",     "\\x{41}",      "[[:alpha:]]",
        "(?i)abc", "(?=a)b",    "(?#x)a",   "\\Qab\\E",  "a{2,3}",       "(?<n>a)\\k<n>",
    };
    for (const E encoding : {E::Utf8, E::Koi8R}) {
        for (const char* pattern : mayMatchZero) {
            const RegexCompileOutcome regex = compile(pattern, encoding);
            ASSERT_TRUE(regex.pattern) << pattern << ": " << regex.error;
            EXPECT_TRUE(regex.pattern->compiled().mayMatchZeroByte) << pattern;
        }
        for (const char* pattern : cannot) {
            const RegexCompileOutcome regex = compile(pattern, encoding);
            ASSERT_TRUE(regex.pattern) << pattern << ": " << regex.error;
            EXPECT_FALSE(regex.pattern->compiled().mayMatchZeroByte) << pattern;
            // And indeed nothing it matches in bytes holding zeros holds one.
            const std::string subject =
                "abc\0\n\t\r a\0 aa\0\x01 xyz123 "s + inEncoding(encoding, "привет ab") + "\0c"s;
            for (const auto& match : allMatches(regex.pattern->compiled().code, subject)) {
                EXPECT_EQ(subject.substr(match.start, match.end - match.start).find('\0'),
                          std::string::npos)
                    << pattern;
            }
        }
    }
}

// An expression that can only match empty compiles without an error but is found nowhere: empty
// matches never count.
TEST(RegexPattern, OnlyEmptyMatchesAreFoundNowhere) {
    for (const char* pattern :
         {"\\b", "^", "$", "^$", "(?=a)", "(?:)", "()", "\\b(?=x)", "(?<=a)", "\\K", ""}) {
        const RegexCompileOutcome regex = compile(pattern, E::Utf8);
        EXPECT_FALSE(regex.pattern) << pattern;
        EXPECT_EQ(regex.error, "") << pattern;
    }
    for (const char* pattern : {"a?", "a*", "(?=a)a", "(a)?\\1", "(?=(abc))\\1"}) {
        const RegexCompileOutcome regex = compile(pattern, E::Utf8);
        ASSERT_TRUE(regex.pattern) << pattern;
        expectSearchFigures(regex.pattern->compiled(), "xaabcabc");
    }
}

// Expressions of ASCII without blanks, which the translation must leave meaning what they mean
// to PCRE2 itself: across its syntax, from quantifiers and classes to verbs and callouts.
const char* const PlainSyntax[] = {
    "abc",
    "a.c",
    "a.*c",
    "a+?b",
    "a*+b",
    "a{2}",
    "a{2,}",
    "a{2,3}?",
    "a{,2}",
    "x{2,1}",
    "a{2",
    "{",
    "}",
    "]",
    "a]b",
    "a{2}{3}",
    "a**",
    // Classes.
    "[]a]",
    "[^]a]",
    "[a-]",
    "[-a]",
    "[a-c-e]",
    "[\\d-]",
    "[-\\d]",
    "[[:alpha:]-]",
    "[\\w.]+",
    "[[:^digit:]x]",
    "[[:foo:]]",
    "[[.a.]]",
    "[a\\]b]",
    "[\\Q]\\E]",
    "[\\\\]",
    "[\\b]",
    "[\\n-\\r]",
    "[\\x41-\\x{5A}]",
    "[\\101-\\132]",
    "[\\8\\9]",
    "[a",
    "[]",
    "[^\\W\\d]",
    "[[:<:]]a",
    "a[[:>:]]",
    "[\\p{Lu}\\d]",
    "[^\\p{L}]",
    // Quoting, comments, extended syntax, options.
    "\\Qa.b\\E",
    "\\Qa",
    "a\\E",
    "\\E\\Qb",
    "(?#comment)a",
    "a(?#c)+",
    "(?x)a#c\nb",
    "(?x)a\\#b",
    "(?x)[#]",
    "(?xx)[a-c]",
    "(?x)a\n+",
    "(?x)a{2}",
    "(?x)\\1\n0",
    "(?i)abc",
    "(?i:a)b",
    "a(?i)b|c",
    "(?^)a",
    "(?^i:A)",
    "(?-i)a",
    "(?s:.)",
    "(?m)^a",
    "(?-m)^a$",
    "(?n)(a)(?<x>b)\\k<x>",
    "(?U)a+",
    "(?J)(?<n>a)|(?<n>b)",
    "(?z)",
    "(?i-s-m)a",
    // Backreferences, numbers and octal escapes.
    "(a)\\1",
    "(a)(b)\\2\\1",
    "(a)\\g1",
    "(a)\\g{1}",
    "(a)\\g{-1}",
    "(a)\\g-1",
    "(?<n>a)\\k<n>",
    "(?<n>a)\\k'n'",
    "(?<n>a)\\k{n}",
    "(?'n'a)\\g{n}",
    "(?P<n>a)(?P=n)",
    "(\\2b|(a))+",
    "\\1(a)",
    "(a)\\10",
    "\\11",
    "\\011",
    "\\0113",
    "\\113",
    "\\377",
    "\\81",
    "\\400",
    "(?|(a)|(b))\\1",
    "(a)|\\k<zz>",
    "(?i)(a)\\1",
    // Subroutines and recursion.
    "(a|b)(?1)",
    "(?R)?x",
    "a(?R)?b",
    "(?<n>a)(?&n)",
    "(?P<n>a)(?P>n)",
    "(a)\\g<1>",
    "(a)\\g'1'",
    "(a)(?-1)",
    "(?+1)(a)",
    // Conditions.
    "(?(1)a|b)",
    "(a)?(?(1)b|c)",
    "(?<n>a)?(?(<n>)b|c)",
    "(?(R)a|b)",
    "(?(DEFINE)(?<d>a))(?&d)b",
    "(?(?=a)ab|cd)",
    "(?(?!a)cd|ab)",
    "(?(VERSION>=10.0)a|b)",
    "(a)?(?(1)b)c",
    // Lookarounds and assertions.
    "a(?=b)",
    "a(?!b)",
    "(?<=a)b",
    "(?<!a)b",
    "(*pla:a)a",
    "(*nlb:x)a",
    "(?*a)a",
    "(*atomic:a+)a",
    "(?>a+)a",
    "(*sr:\\d+)",
    "\\Ka",
    "a\\Kb",
    "\\Ga",
    "\\Aa",
    "a\\z",
    "a\\Z",
    "a$",
    "\\bab",
    "a\\B",
    "(?=a)*a",
    "(?!b)?a",
    // Verbs and callouts.
    "(*FAIL)|a",
    "a(*F)",
    "a(*ACCEPT)b",
    "a(*COMMIT)b",
    "a(*PRUNE)b|ac",
    "a(*SKIP)b|ac",
    "a(*THEN)b|ac",
    "(*MARK:m)a",
    "(*:m)a",
    "(*NO_JIT)a",
    "(*LIMIT_MATCH=10)a+b",
    "(*NOTEMPTY)a?b",
    "(*CR)a.b",
    "(*UTF)a",
    "(*UCP)\\w",
    "(*FOO)",
    "(?C)a",
    "(?C1)a",
    "(?C'x)y')a",
    "(?C{a}b})a",
    // Escapes.
    "\\d\\D\\w\\W\\s\\S\\h\\H\\v\\V",
    "\\R",
    "\\X",
    "\\N",
    "\\C",
    "\\p{L}",
    "\\pL",
    "\\P{Lu}",
    "\\p{^L}",
    "\\p{Foo}",
    "\\x",
    "\\x4",
    "\\x41",
    "\\x{41}",
    "\\o{101}",
    "\\cA",
    "\\c",
    "\\e\\a\\f",
    "\\N{U+41}",
    "\\u0041",
    "\\y",
    "a\\",
    "\\",
    "\\\\",
    "\\.",
    "\\-",
    "\\#",
    "#",
    "a#b",
    "\\t",
    "\\n",
    // Unbalanced groups and unfinished syntax.
    "(",
    ")",
    "(?",
    "(?<n",
    "(?P",
    "\\g",
    "\\k",
    "a|",
    "|a",
    "(|a)",
};

pcre2_code* compileAsTyped(std::string_view pattern, bool utf8, bool caseless, std::string& error) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    pcre2_set_bsr(context, PCRE2_BSR_UNICODE);
    std::uint32_t options = PCRE2_MULTILINE | PCRE2_USE_OFFSET_LIMIT;
    options |=
        utf8 ? PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF : PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
    if (caseless) {
        options |= PCRE2_CASELESS;
    }
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()),
                                         pattern.size(), options, &code, &offset, context);
    pcre2_compile_context_free(context);
    if (compiled == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(code, message, sizeof message);
        error = reinterpret_cast<const char*>(message) + " at offset "s + std::to_string(offset);
    }
    return compiled;
}

TEST(RegexPattern, KeepsWhatPlainSyntaxMeansToPcre2) {
    const std::string subjects[] = {
        "abc a.c aab ab ac aaa b", "Aa aA AB ab ba",          "a\nb\na\n",
        "ab\r\nba\rc\x0B\x85",     "x aa bb abab abb aaab",   "12 ab_3 -x#y A1",
        "a{,2} a{2} aa a{2",       "]a]b[a-c] \\ab\\ x{2,1}", "e\xCC\x81x \xD0\xB0\xD0\x91 \xFF a",
    };
    for (const E encoding : {E::Utf8, E::Windows1251}) {
        for (const bool matchCase : {true, false}) {
            for (const char* pattern : PlainSyntax) {
                SCOPED_TRACE(std::string(encodingName(encoding)) + ": " + pattern +
                             (matchCase ? "" : " (either case)"));
                std::string rawError;
                pcre2_code* raw =
                    compileAsTyped(pattern, encoding == E::Utf8, !matchCase, rawError);
                const RegexCompileOutcome regex = compile(pattern, encoding, matchCase);
                EXPECT_EQ(regex.error, rawError);
                if (raw == nullptr) {
                    continue;
                }
                for (const std::string& subject : subjects) {
                    const auto expected = allMatches(raw, subject);
                    if (!regex.pattern) {
                        EXPECT_TRUE(expected.empty()) << "found nowhere, yet PCRE2 finds";
                        continue;
                    }
                    EXPECT_EQ(allMatches(regex.pattern->compiled().code, subject), expected);
                    expectSearchFigures(regex.pattern->compiled(), subject);
                }
                pcre2_code_free(raw);
            }
        }
    }
}

}  // namespace
}  // namespace tarvel
