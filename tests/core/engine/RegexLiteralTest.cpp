// A literal written as an expression runs as the text search: only where that finds exactly
// what the expression finds, which the second test holds against the expression itself.
#include "SearchTestPatterns.h"
#include "engine/ModeSearches.h"
#include "engine/RegexLiteral.h"
#include "engine/SearchTarget.h"
#include "text/TextDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvel {
namespace {

TEST(RegexLiteral, OnlyAPlainTextWhoseLettersFoldAlikeIsSearchedAsText) {
    const struct {
        std::u32string_view expression;
        bool matchCase;
        bool asText;
    } rows[] = {
        {U"QuotaExceededError", true, true},
        {U"QuotaExceededError", false, true},
        {U"ПЕРЕЗАГРУЗКА", false, true},
        {U"drive 2: 100% full, at /var", false, true},
        {U"a.b", true, false},
        {U"crash42|halt", true, false},
        {U"x+", true, false},
        {U"\\d", true, false},
        {U"[a]", true, false},
        {U"a{2}", true, false},
        {U"(a)", true, false},
        {U"^a", true, false},
        {U"a$", true, false},
        {U"a?", true, false},
        // Unicode gives these letters more than one other case: only their exact search is text.
        {U"kick", false, false},
        {U"kick", true, true},
        {U"stop", false, false},
        {U"Дом", false, false},
        {U"Дом", true, true},
        {U"café", false, false},
        {U"café", true, true},
        {U"", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.expression.begin(), row.expression.end()) +
                     (row.matchCase ? " case" : " either case"));
        EXPECT_EQ(searchesAsText(row.expression, row.matchCase), row.asText);
    }
}

// Every start of the target in `bytes`, found step by step as F3 finds them.
std::vector<std::int64_t> startsOf(const SearchTarget& target, std::string_view bytes) {
    test::LaidOutSource source(bytes);
    const ModeSearches search(target);
    std::string buffer(4096, '\0');
    std::vector<std::int64_t> starts;
    for (SearchResult found = search.first(source, 0, buffer.data(), 4096, nullptr);
         found.wasFound();
         found = search.first(source, found.hit.offset + 1, buffer.data(), 4096, nullptr)) {
        starts.push_back(found.hit.offset);
    }
    return starts;
}

TEST(RegexLiteral, TheTextSearchFindsWhatTheExpressionFinds) {
    using std::string_literals::operator""s;
    const std::u32string sample =
        U"перезагрузка ПЕРЕЗАГРУЗКА Перезагрузка ПереЗагрузка ПЕРЕЗАГРУЗ Quota quota QUOTA "
        U"QuotaExceededError quotaexceedederror a b a\0b A\u00A0B 100% ёлка ЁЛКА Ёлка";
    const std::u32string_view literals[] = {U"ПЕРЕЗАГРУЗКА", U"перезагрузка", U"QuotaExceededError",
                                            U"quota",        U"a b",          U"100%",
                                            U"ёлка",         U"ЕЛКА"};
    for (const TextEncoding encoding : AllTextEncodings) {
        const TextDecoder decoder(encoding);
        // The sample as the encoding writes it, each character it cannot write left out.
        std::string bytes;
        for (const char32_t c : sample) {
            if (const std::optional<std::string> one = decoder.encode(std::u32string(1, c))) {
                bytes += *one;
            }
        }
        for (const std::u32string_view literal : literals) {
            for (const bool matchCase : {true, false}) {
                SCOPED_TRACE(std::to_string(static_cast<int>(encoding)) + " " +
                             std::to_string(literal.size()) + (matchCase ? " case" : " either"));
                ASSERT_TRUE(searchesAsText(literal, matchCase));
                const SearchTarget asText =
                    searchTargetFor(literal, {SearchMode::Regex, matchCase}, encoding);
                ASSERT_FALSE(asText.regex);
                SearchTarget asExpression;
                asExpression.regex = compileRegex(literal, encoding, matchCase).pattern;
                if (!asExpression.regex) {
                    EXPECT_TRUE(asText.occursNowhere()) << "an expression found nowhere";
                    continue;
                }
                ASSERT_TRUE(asText.pattern);
                EXPECT_EQ(startsOf(asText, bytes), startsOf(asExpression, bytes));
            }
        }
    }
}

// Where the text search is not taken, the two would differ: in either case the expression also
// finds the old form of "д" and the Kelvin sign, which the text search does not.
TEST(RegexLiteral, TheLettersLeftOutFoldFurtherInTheExpression) {
    const std::string bytes = *TextDecoder(TextEncoding::Utf8).encode(U"\u1C81ом \u212A");
    for (const std::u32string_view literal : {U"дом", U"k"}) {
        ASSERT_FALSE(searchesAsText(literal, false));
        const SearchTarget asText =
            searchTargetFor(literal, {SearchMode::Text, false}, TextEncoding::Utf8);
        const SearchTarget asExpression =
            searchTargetFor(literal, {SearchMode::Regex, false}, TextEncoding::Utf8);
        ASSERT_TRUE(asExpression.regex);
        EXPECT_TRUE(startsOf(asText, bytes).empty());
        EXPECT_EQ(startsOf(asExpression, bytes).size(), 1u);
    }
}

}  // namespace
}  // namespace tarvel
