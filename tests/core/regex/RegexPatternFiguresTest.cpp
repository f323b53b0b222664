// The figures the streaming search takes from a compiled expression: the longest match, the
// context a start needs, and whether a match may hold a zero byte. Every row also holds the
// prefilter to be a superset and the figures to be right (expectSearchFigures).
#include "regex/RegexPattern.h"

#include "RegexTestMatches.h"
#include "TypedRegex.h"
#include "regex/RegexCompiled.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tarvel {
namespace {

using E = TextEncoding;
using namespace std::string_literals;
using test::allMatches;
using test::compileTyped;
using test::expectSearchFigures;
using test::inEncoding;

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
        const RegexCompileOutcome regex = compileTyped(row.pattern, row.encoding);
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
        const RegexCompileOutcome regex = compileTyped(row.pattern, row.encoding);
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
            const RegexCompileOutcome regex = compileTyped(pattern, encoding);
            ASSERT_TRUE(regex.pattern) << pattern << ": " << regex.error;
            EXPECT_TRUE(regex.pattern->compiled().mayMatchZeroByte) << pattern;
        }
        for (const char* pattern : cannot) {
            const RegexCompileOutcome regex = compileTyped(pattern, encoding);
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

}  // namespace
}  // namespace tarvel
