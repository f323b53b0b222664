// What the regular-expression compile refuses and in which words, what it finds nowhere, and the
// syntax it must leave meaning what it means to PCRE2 itself (held against PCRE2 compiling the
// typed text directly).
#include "regex/RegexPattern.h"

#include "RegexTestMatches.h"
#include "TypedRegex.h"
#include "regex/RegexCompiled.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {
namespace {

using E = TextEncoding;
using namespace std::string_literals;
using test::allMatches;
using test::compileTyped;
using test::expectSearchFigures;

// What PCRE2 refuses, in its words, with the offset counted in the characters the user typed,
// whatever the encoding made of them.
TEST(RegexPattern, RefusalsSayWhyAndWhereInTypedCharacters) {
    // The same mistake is typed in several encodings to show that the offset ignores bytes.
    // "(абвг" is 5 characters, which make 9 bytes in UTF-8 and 5 in KOI8-R, and both rows expect
    // offset 5.
    const struct {
        const char* pattern;
        E encoding;
        // The whole text, message and offset together, compared letter for letter.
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
        const RegexCompileOutcome regex = compileTyped(row.pattern, row.encoding);
        // A refusal gives no pattern and a text. No pattern with an empty text means something
        // else: an expression that is valid but found nowhere.
        EXPECT_FALSE(regex.pattern);
        EXPECT_EQ(regex.error, row.error);
    }
}

// An expression that can only match empty compiles without an error but is found nowhere: empty
// matches never count.
TEST(RegexPattern, OnlyEmptyMatchesAreFoundNowhere) {
    // Anchors, lookarounds, empty groups, a lone \K and the empty expression: none of them can
    // take in a character.
    for (const char* pattern :
         {"\\b", "^", "$", "^$", "(?=a)", "(?:)", "()", "\\b(?=x)", "(?<=a)", "\\K", ""}) {
        const RegexCompileOutcome regex = compileTyped(pattern, E::Utf8);
        EXPECT_FALSE(regex.pattern) << pattern;
        EXPECT_EQ(regex.error, "") << pattern;
    }
    // These may match empty too, but can also match something, so they must give a pattern. In
    // "(?=(abc))\1" the lookahead takes no characters itself, yet it captures "abc" for the
    // backreference to consume, which gives matches of three characters at 2 and 5 in the subject.
    for (const char* pattern : {"a?", "a*", "(?=a)a", "(a)?\\1", "(?=(abc))\\1"}) {
        const RegexCompileOutcome regex = compileTyped(pattern, E::Utf8);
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

// Compiles the typed bytes with PCRE2 alone, as the reference. The caller owns the code returned
// and must free it with pcre2_code_free. A refusal returns null and fills error; success leaves
// error untouched, so pass in an empty string.
pcre2_code* compileAsTyped(std::string_view pattern, bool utf8, bool caseless, std::string& error) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    // Set outright because PCRE2's default newline is chosen when the library is built. With LF
    // alone, "." matches a carriage return and "$" does not stop before one, which the subject
    // with "\r\n" puts to the test.
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    // Lets \R match every Unicode line ending, not just CR, LF and CRLF. The vertical tab and the
    // byte \x85 in the subjects depend on it.
    pcre2_set_bsr(context, PCRE2_BSR_UNICODE);
    // Multiline makes "^" and "$" work at each line. The offset limit option must be given at
    // compile time, since pcre2_match refuses a limit on code compiled without it.
    std::uint32_t options = PCRE2_MULTILINE | PCRE2_USE_OFFSET_LIMIT;
    // In UTF-8, invalid bytes in a subject, such as the lone \xFF, are stepped around instead of
    // failing the match. In the other encodings the NEVER options refuse a pattern that turns UTF
    // or UCP on for itself, so "(*UTF)a" and "(*UCP)\w" become errors there.
    options |=
        utf8 ? PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF : PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
    if (caseless) {
        options |= PCRE2_CASELESS;
    }
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()),
                                         pattern.size(), options, &code, &offset, context);
    // Needed during the compile alone, so it is released before the result is looked at and
    // neither way out leaks it.
    pcre2_compile_context_free(context);
    if (compiled == nullptr) {
        // PCRE2 cuts a message that does not fit and still ends it with a zero. The size is asked
        // for in code units, which are single bytes here.
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(code, message, sizeof message);
        // PCRE2 counts the offset in code units. PlainSyntax is all ASCII, where a unit is a
        // character, so this text can be compared directly with one that counts typed characters.
        error = reinterpret_cast<const char*>(message) + " at offset "s + std::to_string(offset);
    }
    return compiled;
}

TEST(RegexPattern, KeepsWhatPlainSyntaxMeansToPcre2) {
    // Chosen so that the expressions have something to find: mixed case, several line endings,
    // repeated letters for backreferences, and braces and brackets as plain text for "a{2" or "]".
    // The one with raw bytes holds a combining accent, Cyrillic letters and an invalid byte in
    // UTF-8; in Windows-1251 each of its bytes is a character.
    const std::string subjects[] = {
        "abc a.c aab ab ac aaa b", "Aa aA AB ab ba",          "a\nb\na\n",
        "ab\r\nba\rc\x0B\x85",     "x aa bb abab abb aaab",   "12 ab_3 -x#y A1",
        "a{,2} a{2} aa a{2",       "]a]b[a-c] \\ab\\ x{2,1}", "e\xCC\x81x \xD0\xB0\xD0\x91 \xFF a",
    };
    // One encoding compiled with UTF and one without, so that both sets of options in
    // compileAsTyped are used.
    for (const E encoding : {E::Utf8, E::Windows1251}) {
        for (const bool matchCase : {true, false}) {
            for (const char* pattern : PlainSyntax) {
                SCOPED_TRACE(std::string(encodingName(encoding)) + ": " + pattern +
                             (matchCase ? "" : " (either case)"));
                // Fresh for each expression: compileAsTyped does not clear it, so an earlier
                // refusal would otherwise be read as this one's.
                std::string rawError;
                // The last flag is turned round, as compileAsTyped asks for caseless and
                // compileTyped for matchCase.
                pcre2_code* raw =
                    compileAsTyped(pattern, encoding == E::Utf8, !matchCase, rawError);
                const RegexCompileOutcome regex = compileTyped(pattern, encoding, matchCase);
                // Holds for acceptance as well as refusal. Two empty texts mean both took the
                // expression; otherwise the words and the offset must agree.
                EXPECT_EQ(regex.error, rawError);
                // PCRE2 refused the expression, so there are no matches to compare and no code to
                // free.
                if (raw == nullptr) {
                    continue;
                }
                for (const std::string& subject : subjects) {
                    const auto expected = allMatches(raw, subject);
                    // The texts agreed that there is no error, so a missing pattern claims that
                    // the expression is found nowhere. PCRE2 must then find nothing in any of the
                    // subjects.
                    if (!regex.pattern) {
                        EXPECT_TRUE(expected.empty()) << "found nowhere, yet PCRE2 finds";
                        continue;
                    }
                    // The same allMatches runs over both codes, so a difference can come only from
                    // what the translation made of the expression.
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
