/*
 * Turns the search field's text into a target, one path for each mode, with searchTargetFor
 * choosing the path. Each path ends in a refusal, in something to look for, or in a target with
 * nothing set, which counts as occurring nowhere. Callers therefore have to look at the refusal
 * before they ask occursNowhere(), which is true of a refused target too.
 */
#include "engine/SearchTarget.h"

#include "engine/RegexLiteral.h"
#include "engine/UserMessages.h"
#include "text/TextDecoder.h"

namespace tarvel {

namespace {

SearchTarget refused(const std::string& message) {
    SearchTarget target;
    target.refusal = message;
    return target;
}

SearchTarget hexTarget(std::u32string_view text) {
    // Hexadecimal digits, blanks and "?" are all ASCII: any other character makes the text no
    // sequence of bytes.
    std::string ascii;
    ascii.reserve(text.size());
    for (const char32_t c : text) {
        // Checked before the narrowing, which keeps the low byte only: U+0141 would otherwise
        // become 0x41, the digit "A".
        if (c >= 0x80) {
            return refused(messages::InvalidHexText);
        }
        ascii += static_cast<char>(c);
    }
    std::optional<SearchPattern> pattern = SearchPattern::fromHex(ascii);
    if (!pattern) {
        return refused(messages::InvalidHexText);
    }
    if (pattern->empty()) {
        return refused(messages::EnterSearchText);
    }
    SearchTarget target;
    target.pattern = std::move(pattern);
    return target;
}

SearchTarget textTarget(std::u32string_view text, bool matchCase, TextEncoding encoding) {
    SearchTarget target;
    const std::optional<std::string> bytes = TextDecoder(encoding).encode(text);
    if (!bytes || bytes->find('\0') != std::string::npos) {
        return target;
    }
    target.pattern =
        matchCase ? SearchPattern::exactText(*bytes) : SearchPattern::eitherCase(*bytes, encoding);
    return target;
}

SearchTarget regexTarget(std::u32string_view text, bool matchCase, TextEncoding encoding) {
    if (text.empty()) {
        return refused(messages::EnterSearchText);
    }
    // Such an expression comes back with a pattern and a null regex, so the mode alone does not
    // tell which member is set.
    if (searchesAsText(text, matchCase)) {
        return textTarget(text, matchCase, encoding);
    }
    RegexCompileOutcome compiled = compileRegex(text, encoding, matchCase);
    if (!compiled.error.empty()) {
        SearchTarget target = refused(messages::InvalidRegex);
        target.reason = std::move(compiled.error);
        return target;
    }
    // A null pattern without an error is passed on as it is, and occursNowhere() then holds.
    SearchTarget target;
    target.regex = std::move(compiled.pattern);
    return target;
}

}  // namespace

SearchTarget searchTargetFor(std::u32string_view text, const SearchOptions& options,
                             TextEncoding encoding) {
    if (options.mode == SearchMode::Hex) {
        return hexTarget(text);
    }
    if (options.mode == SearchMode::Regex) {
        return regexTarget(text, options.matchCase, encoding);
    }
    // Only a text of no characters is refused here; one blank is a text to look for, unlike in
    // hexadecimal.
    if (text.empty()) {
        return refused(messages::EnterSearchText);
    }
    return textTarget(text, options.matchCase, encoding);
}

}  // namespace tarvel
