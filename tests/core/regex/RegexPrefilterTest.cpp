// The prefilter held against PCRE2 where the two libraries differ: bytes that are not UTF-8
// (Vectorscan's behaviour on them is undefined), Unicode case (its tables are older), and the
// few expressions it is not given at all.
#include "regex/RegexPattern.h"
#include "regex/translator/PrefilterCaseGaps.h"
#include "regex/translator/RegexTranslation.h"

#include "RegexTestMatches.h"
#include "regex/RegexCompiled.h"
#include "text/CaseFolding.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using E = TextEncoding;
using test::expectSearchFigures;
using test::typedText;

// Subjects of UTF-8 text with bytes that start no character between its characters: stray
// continuation bytes, cut sequences, an overlong form, a surrogate, a value past U+10FFFF.
std::vector<std::string> subjectsWithInvalidBytes(std::size_t count) {
    const char* const pieces[] = {
        "a",
        "b",
        "x",
        "\n",
        " ",
        "\xD0\xB0",
        "\xD0\xB1",
        "\xD0\xB2",
        "\xD0\x9F",
        "\xD0\xB8",
        "\xD1\x91",
        "\xD0\x81",
        "\x80",
        "\xBF",
        "\xC0",
        "\xD0",
        "\xE2\x82",
        "\xFF",
        "\xC0\x80",
        "\xD1",
        "\xED\xA0\x80",
        "\xF4\x90\x80\x80",
        "\xE2\x82\xAC",
        "\xF0\x9F\x98\x80",
        "\xCC\x81",
        "1",
    };
    std::mt19937 random(2024);
    std::vector<std::string> subjects;
    for (std::size_t i = 0; i < count; ++i) {
        std::string subject;
        const std::size_t length = 1 + random() % 24;
        for (std::size_t k = 0; k < length; ++k) {
            subject += pieces[random() % std::size(pieces)];
        }
        subjects.push_back(std::move(subject));
    }
    return subjects;
}

// PCRE2 matches characters beside bytes that are not UTF-8 (which no match holds); the prefilter,
// given such bytes, must still report every match's end. Vectorscan sees no word boundary next
// to them, so the prefilter leaves "\b" and "\B" out in UTF-8.
TEST(RegexPrefilter, ReportsEveryEndBesideBytesThatAreNotUtf8) {
    const char* const patterns[] = {
        "а",        "\\bа",       "\\bдом\\b",    ".",          "[^x]+",
        "\\w+",     "\\W",        "[а-я]+",       "(?i)привет", "а.б",
        "\\S+",     "\\X",        "[[:^alpha:]]", "\\p{L}+",    "(?i)[^Ё]{2}",
        "^.",       ".$",         "[^\\n]*\\n",   "\\B.",       "(?<=а)б",
        "(\\w)\\1", "(?i)ё+",     "\\d\\D",       "a\\s?b",     "[а-я]\\b",
        "\\w\\W",   "(?i)б[а-я]", "€|😀",          "\\x{301}",   ".{3}",
    };
    const std::vector<std::string> subjects = subjectsWithInvalidBytes(300);
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        const RegexCompileOutcome regex = compileRegex(typedText(pattern), E::Utf8, true);
        ASSERT_TRUE(regex.pattern) << regex.error;
        ASSERT_NE(regex.pattern->compiled().database, nullptr);
        for (const std::string& subject : subjects) {
            expectSearchFigures(regex.pattern->compiled(), subject);
        }
    }
}

// The characters to hold Vectorscan's case against PCRE2's: ASCII and Latin-1 letters, the
// Cyrillic blocks, and each run of the gap table at both ends.
std::vector<char32_t> caseSample() {
    std::vector<char32_t> sample;
    for (char32_t c = 'A'; c <= 'Z'; ++c) {
        sample.push_back(c);
        sample.push_back(c + 32);
    }
    for (char32_t c = 0xC0; c <= 0x17F; ++c) {
        sample.push_back(c);
    }
    for (char32_t c = 0x400; c <= 0x52F; ++c) {
        sample.push_back(c);
    }
    for (char32_t c = 0x1C80; c <= 0x1C88; ++c) {
        sample.push_back(c);
    }
    for (char32_t c = 0xA640; c <= 0xA66D; ++c) {
        sample.push_back(c);
    }
    for (const char32_t c :
         {0x10D0,  0x10FF,  0x13A0,  0x13F5,  0x13F8,  0x1C90,  0x1CBF,  0x1D8E,  0x2C2F,
          0x2C5F,  0xA7B4,  0xA7C3,  0xA7F6,  0xAB53,  0xAB70,  0xABBF,  0x104B0, 0x104FB,
          0x10570, 0x105BC, 0x10C80, 0x10CF2, 0x16E40, 0x16E7F, 0x1E900, 0x1E943}) {
        sample.push_back(c);
    }
    return sample;
}

// Every character PCRE2 takes for `code` in either case reaches the prefilter too, by its own
// case tables or by the gaps added by hand. One database holds every character's prefilter
// (Vectorscan compiles many expressions at once far faster than one by one).
void expectPrefilterTakesEveryPartner(const std::vector<char32_t>& codes,
                                      const std::vector<char32_t>& others) {
    std::string subject;
    std::map<std::size_t, char32_t> otherEndingAt;
    for (const char32_t other : others) {
        appendUtf8(subject, other);
        otherEndingAt[subject.size()] = other;
        subject += '\n';
    }
    std::vector<std::string> prefilters;
    for (const char32_t code : codes) {
        prefilters.push_back(translateRegex(std::u32string(1, code), E::Utf8, true).prefilter);
    }
    std::vector<const char*> expressions;
    std::vector<unsigned> ids;
    for (std::size_t i = 0; i < prefilters.size(); ++i) {
        expressions.push_back(prefilters[i].c_str());
        ids.push_back(static_cast<unsigned>(i));
    }
    const std::vector<unsigned> flags(codes.size(), prefilterFlags(true, true));
    hs_database_t* database = nullptr;
    hs_compile_error_t* error = nullptr;
    ASSERT_EQ(hs_compile_multi(expressions.data(), flags.data(), ids.data(),
                               static_cast<unsigned>(expressions.size()), HS_MODE_BLOCK, nullptr,
                               &database, &error),
              HS_SUCCESS);
    hs_scratch_t* scratch = nullptr;
    ASSERT_EQ(hs_alloc_scratch(database, &scratch), HS_SUCCESS);
    std::set<std::pair<unsigned, std::size_t>> reported;
    hs_scan(
        database, subject.data(), static_cast<unsigned>(subject.size()), 0, scratch,
        [](unsigned id, unsigned long long, unsigned long long to, unsigned, void* context) {
            static_cast<std::set<std::pair<unsigned, std::size_t>>*>(context)->emplace(
                id, static_cast<std::size_t>(to));
            return 0;
        },
        &reported);
    hs_free_scratch(scratch);
    hs_free_database(database);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // PCRE2's own caseless matches of the character.
        std::string pattern;
        appendUtf8(pattern, codes[i]);
        int code = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* exact =
            pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                          PCRE2_UTF | PCRE2_UCP | PCRE2_CASELESS, &code, &offset, nullptr);
        ASSERT_NE(exact, nullptr);
        pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
        for (std::size_t at = 0; pcre2_match(exact, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                             subject.size(), at, 0, data, nullptr) >= 0;) {
            const std::size_t end = pcre2_get_ovector_pointer(data)[1];
            EXPECT_TRUE(reported.count({static_cast<unsigned>(i), end}))
                << std::hex << "U+" << static_cast<unsigned>(codes[i]) << " takes U+"
                << static_cast<unsigned>(otherEndingAt[end]);
            at = end;
        }
        pcre2_match_data_free(data);
        pcre2_code_free(exact);
    }
}

TEST(RegexPrefilter, TakesEveryCaselessPartnerPcre2Takes) {
    std::vector<char32_t> sample = caseSample();
    std::vector<char32_t> others = sample;
    for (const char32_t code : sample) {
        for (const auto& [first, last] : prefilterCaseGaps(code, code)) {
            for (char32_t partner = first; partner <= last; ++partner) {
                others.push_back(partner);
            }
        }
        if (const auto other = otherCase(code)) {
            others.push_back(*other);
        }
    }
    expectPrefilterTakesEveryPartner(sample, others);
}

// The gap table, held against every character with a case, so that a PCRE2 or a Vectorscan that
// moves a partner is caught wherever the tests run. Vectorscan's compile of one prefilter for
// each cased character is most of its few seconds.
TEST(RegexPrefilter, TakesEveryCaselessPartnerOfEveryCasedCharacter) {
    const RegexCompileOutcome cased = compileRegex(U"[\\p{CWCM}\\p{Cased}]", E::Utf8, true);
    ASSERT_TRUE(cased.pattern);
    std::vector<char32_t> all;
    for (char32_t code = 0x41; code <= 0x10FFFF; ++code) {
        if (code >= 0xD800 && code <= 0xDFFF) {
            continue;
        }
        std::string text;
        appendUtf8(text, code);
        if (test::matchAt(cased.pattern->compiled().code, text, 0)) {
            all.push_back(code);
        }
    }
    expectPrefilterTakesEveryPartner(all, all);
}

// A range in either case takes the partners Vectorscan misses for every character in it.
TEST(RegexPrefilter, CaselessRangesGetThePartnersVectorscanMisses) {
    for (const char* pattern : {"[в-г]", "[А-Я]+", "[^а]", "[ᲀ-ᲈ]", "[Ꭰ-Ᏼ]"}) {
        SCOPED_TRACE(pattern);
        const RegexCompileOutcome regex = compileRegex(typedText(pattern), E::Utf8, false);
        ASSERT_TRUE(regex.pattern && regex.pattern->compiled().database);
        expectSearchFigures(regex.pattern->compiled(),
                            "вВᲀ гГ дД тТᲄᲅ ъЪᲆ ꙋᲈ ᎠꭰᏴᏼ аА");
    }
}

// Letters that Unicode added after Vectorscan's tables are word characters and letters to PCRE2;
// the prefilter takes every character beyond ASCII for such sets.
TEST(RegexPrefilter, SetsTakeLettersNewerThanVectorscansTables) {
    const std::string subject = "ᲀ ꞔ 𞤀 𐕰 Ᲊ ꟃ x";
    for (const char* pattern : {"\\w", "\\w+", "\\p{L}", "\\p{Ll}", "[[:alpha:]]", "[\\w-]",
                                "\\b\\w", "[^\\W\\d]", "\\S", "(?i)[\\p{Lu}]"}) {
        SCOPED_TRACE(pattern);
        const RegexCompileOutcome regex = compileRegex(typedText(pattern), E::Utf8, true);
        ASSERT_TRUE(regex.pattern && regex.pattern->compiled().database);
        EXPECT_FALSE(test::allMatches(regex.pattern->compiled().code, subject).empty());
        expectSearchFigures(regex.pattern->compiled(), subject);
    }
}

// What Vectorscan is not given, so that every offset may end a match: a single byte inside a
// UTF-8 character, a match that (*ACCEPT) ends early, other conventions of line breaks, and
// counted repeats too large for it. Everything else gets a database.
TEST(RegexPrefilter, OnlyWhatItCannotApproximateGoesWithoutDatabase) {
    const struct {
        const char* pattern;
        E encoding;
    } without[] = {
        {"a\\Cb", E::Utf8},     {"a(*ACCEPT)b", E::Utf8}, {"a(*ACCEPT)b", E::Koi8R},
        {"(*CR)a.b", E::Utf8},  {"(*NUL)a", E::Koi8R},    {"(*BSR_ANYCRLF)\\R", E::Utf8},
        {".{65535}", E::Koi8R},
    };
    for (const auto& row : without) {
        const RegexCompileOutcome regex = compileRegex(typedText(row.pattern), row.encoding, true);
        ASSERT_TRUE(regex.pattern) << row.pattern;
        EXPECT_EQ(regex.pattern->compiled().database, nullptr) << row.pattern;
        EXPECT_EQ(regex.pattern->compiled().maxWidth, RegexMatchLimit) << row.pattern;
    }
    const char* const with[] = {
        "a\\Cb",
        "(a)\\1",
        "(?<n>a)\\k<n>",
        "(a|b)(?1)",
        "(?R)?x",
        "(?(1)a|b)(a)",
        "(?(?=a)ab|cd)",
        "(?(DEFINE)(?<d>a))(?&d)b",
        "a(?=b)",
        "(?<!a)b",
        "(*pla:a)a",
        "\\Ka",
        "a\\Kb",
        "\\Ga",
        "\\R",
        "\\X",
        "\\N",
        "(?|(a)|(b))\\1",
        "(?n)(a)",
        "(?U)a+",
        "(?J)(?<n>a)|(?<n>b)",
        "(?^i:A)",
        "(?#c)a",
        "(?x)a b",
        "a(*COMMIT)b",
        "(*MARK:m)a",
        "(?C1)a",
        "[[:<:]]a",
        "\\p{Cyrillic}",
        "(*UTF)a",
        "a(*FAIL)|b",
        "(?i)k",
        "(?s).+",
        "[^\\W\\d]",
    };
    for (const E encoding : {E::Utf8, E::Koi8R}) {
        for (const char* pattern : with) {
            if (encoding == E::Utf8 && std::string(pattern) == "a\\Cb") {
                continue;
            }
            if (encoding == E::Koi8R && std::string(pattern) == "(*UTF)a") {
                continue;
            }
            const RegexCompileOutcome regex = compileRegex(typedText(pattern), encoding, false);
            ASSERT_TRUE(regex.pattern) << pattern << ": " << regex.error;
            EXPECT_NE(regex.pattern->compiled().database, nullptr)
                << encodingName(encoding) << ": " << pattern << " -> "
                << translateRegex(typedText(pattern), encoding, true).prefilter;
        }
    }
}

// The shorter forms the scan may take: the head leaves out what trailing repeats add beyond their
// least count, the tail is the run of plain characters that ends every match. Each row's subject
// holds matches, and the compiled pattern must still report an end within reach of each.
TEST(RegexPrefilter, HeadLeavesOutTrailingRepeatsAndTailIsTheLiteralEnd) {
    const struct {
        const char* pattern;
        bool caseless;
        const char* head;
        const char* tail;
        std::string subject;
    } rows[] = {
        {"(panic|abort)[0-9]+", false, "(panic|abort)[\\x{30}-\\x{39}]", "", "abort12 panic3"},
        {"a+", false, "a", "", "aaa"},
        {"x[0-9]*y?", false, "x", "", "x12y x"},
        {"ab[0-9]{2,}", false, "ab[\\x{30}-\\x{39}]{2}", "", "ab123"},
        {"ab{3,5}?", false, "ab{3}", "", "abbbb"},
        {"(?x) ab c + # c", false, "abc", "", "abccc"},
        {"abc(?=d)+", false, "abc(?:)", "", "abcd"},
        {"[0-9]{4} FATAL", false, "", "FATAL", "2024 FATAL"},
        {".*FATAL", false, "", "FATAL", "x FATAL FATAL"},
        {"ERROR[^\\n]*\\n[^\\n]*timeout", false, "", "timeout", "ERROR a\nb timeout"},
        {"(?i)x(?-i)fatal", false, "", "fatal", "Xfatal"},
        // Either case set by the expression: the tail would be scanned in one case only.
        {"(?i)fatal", false, "", "", "FATAL fatal"},
        {"fatal", true, "", "fatal", "FATAL fatal"},
        // Too short, or no letter: such tails are common in text.
        {"[0-9]+abc", false, "", "", "12abc"},
        {"[a-z]2024", false, "", "", "x2024"},
        // A "|" outside groups, an empty head, a tail that is not plain characters.
        {"a|bcde+", false, "", "", "a bcdee"},
        {"a*", false, "", "", "aa"},
        {"\\QFATAL\\E", false, "", "", "FATAL"},
        {"FATAL$", false, "", "", "FATAL"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern);
        const RegexTranslation translation =
            translateRegex(typedText(row.pattern), E::Utf8, row.caseless);
        EXPECT_EQ(translation.prefilterHead, row.head);
        EXPECT_EQ(translation.prefilterTail, row.tail);
        const RegexCompileOutcome regex =
            compileRegex(typedText(row.pattern), E::Utf8, !row.caseless);
        ASSERT_TRUE(regex.pattern) << regex.error;
        EXPECT_FALSE(test::allMatches(regex.pattern->compiled().code, row.subject).empty());
        expectSearchFigures(regex.pattern->compiled(), row.subject);
    }
}

// The most line feeds a match can consume bound each window to the lines before the end the
// scan reports; anything that may repeat a line feed without bound, or copy one, has no bound.
TEST(RegexPrefilter, CountsTheLineFeedsAMatchCanConsume) {
    const struct {
        const char* pattern;
        int lineFeeds;
    } rows[] = {
        {"ERROR[^\\n]*\\n[^\\n]*timeout", 1},
        {"a.b", 0},
        {"(?s)a.b", 1},
        {"a\\sb", 1},
        {"a\\Sb", 0},
        {"[^x]", 1},
        {"[^\\n]+", 0},
        {"[\\x00-\\x7f]", 1},
        {"[[:space:]]", 1},
        {"[\\n]{2,3}", 3},
        {"(a|\\n\\n)", 2},
        {"(\\n|\\n\\n){2}", 4},
        {"a|\\n", 1},
        {"a(?=\\n\\n)", 0},
        {"\\R\\R", 2},
        {"\\X", 1},
        {"\\N+", 0},
        {"(a|\\n)+", -1},
        {"\\n*", -1},
        {"(a)\\1", -1},
        {"(a|b)(?1)", -1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(translateRegex(typedText(row.pattern), E::Utf8, false).lineFeedsAtMost,
                  row.lineFeeds)
            << row.pattern;
    }
}

}  // namespace
}  // namespace tarvel
