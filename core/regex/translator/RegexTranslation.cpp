// The walk over the typed expression, and single characters outside classes; what it learns for
// the scan is in RegexScanForms.cpp.
#include "regex/translator/RegexTranslation.h"

#include "regex/translator/PrefilterCaseGaps.h"
#include "regex/translator/RegexTranslator.h"
#include "regex/translator/RegexUnitSets.h"
#include "text/CaseFolding.h"
#include "text/Utf8.h"

#include <algorithm>

namespace tarvel {
namespace regex {

bool RegexTranslator::isExtendedSpace(char32_t c) const {
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
        return true;
    }
    // PCRE2 also skips Unicode's pattern white space, which only UTF-8 writes as itself.
    return m_utf8 && (c == 0x85 || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029);
}

void RegexTranslator::exact(std::string_view text) {
    m_result.exact += text;
    m_result.typedOffsets.insert(m_result.typedOffsets.end(), text.size(), m_token);
}

// The typed characters as they are, for syntax that holds names or free text (group names,
// comments, callouts, verbs): a character beyond ASCII is only kept in UTF-8.
void RegexTranslator::exactVerbatim(std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end && i < m_typed.size(); ++i) {
        m_token = i;
        const char32_t c = m_typed[i];
        std::string text;
        if (c < 0x80) {
            text = std::string(1, static_cast<char>(c));
        } else if (m_utf8 && isScalarValue(c)) {
            appendUtf8(text, c);
        } else {
            text = "?";
        }
        exact(text);
    }
}

void RegexTranslator::prefilter(std::string_view text) {
    if (m_hidden == 0) {
        m_result.prefilter += text;
    }
}

void RegexTranslator::refusePrefilter(const char* why) {
    if (m_result.prefilterRefusal.empty()) {
        m_result.prefilterRefusal = why;
    }
}

void RegexTranslator::consume(int lineFeeds) {
    if (m_lookaround == 0) {
        m_consumes = true;
    }
    takeLineFeeds(lineFeeds);
}

// Syntax the translator does not follow: the rest goes to PCRE2 as typed (which most likely
// refuses it), and every conclusion is the safe one.
void RegexTranslator::confused(const char* why) {
    m_confused = true;
    refusePrefilter(why);
}

RegexTranslation RegexTranslator::run() {
    while (m_at < m_typed.size() && !m_confused) {
        m_token = m_at;
        const char32_t c = m_typed[m_at];
        if (m_options.extended && isExtendedSpace(c)) {
            exactVerbatim(m_at, m_at + 1);
            ++m_at;
            continue;
        }
        if (m_options.extended && c == '#') {
            lineComment();
            continue;
        }
        const bool topLevel = m_groups.empty();
        const std::size_t before = m_result.prefilter.size();
        const int unitsBefore = m_units;
        switch (c) {
            case '\\':
                escape();
                break;
            case '[':
                characterClass();
                break;
            case '(':
                openGroup();
                break;
            case ')':
                closeGroup();
                break;
            case '|':
                if (m_groups.empty()) {
                    m_topLevelAlternation = true;
                } else {
                    m_groups.back().alternation = true;
                }
                nextAlternative();
                exact("|");
                prefilter("|");
                ++m_at;
                break;
            case '.':
                dot();
                break;
            case '^':
            case '$':
                anchor(c);
                break;
            case '*':
            case '+':
            case '?':
                // "?" repeats nothing more; after a quantifier it makes it lazy.
                if (c != '?') {
                    repeatLast(ManyLineFeeds);
                }
                exact(std::string(1, static_cast<char>(c)));
                prefilter(std::string(1, static_cast<char>(c)));
                ++m_at;
                break;
            case '{':
                brace();
                break;
            default:
                literal(c);
                ++m_at;
        }
        if (topLevel) {
            noteTopItem(c, before, unitsBefore);
        }
    }
    if (m_confused) {
        exactVerbatim(m_at, m_typed.size());
        m_consumes = true;
        m_zero = true;
    }
    m_result.typedOffsets.push_back(m_typed.size());
    m_result.nowhere = m_mandatoryUncodable && !m_topLevelAlternation && !m_accepts && !m_confused;
    m_result.onlyEmpty = !m_consumes;
    m_result.mayMatchZeroByte = m_zero;
    const LineFeeds& feeds = m_lineFeeds.front();
    const int lineFeeds = std::max(feeds.alternativesMost, feeds.sequence);
    m_result.lineFeedsAtMost =
        m_confused || m_lineFeeds.size() != 1 || lineFeeds >= ManyLineFeeds ? -1 : lineFeeds;
    if (!m_result.prefilterRefusal.empty()) {
        m_result.prefilter.clear();
    } else if (!m_topLevelAlternation) {
        writeHeadAndTail();
    }
    return std::move(m_result);
}

std::optional<unsigned char> RegexTranslator::byteOf(char32_t code) const {
    const std::optional<std::string> bytes = m_decoder.encode(std::u32string_view(&code, 1));
    if (!bytes || bytes->size() != 1) {
        return std::nullopt;
    }
    return static_cast<unsigned char>((*bytes)[0]);
}

// The unit of a typed character: its code point in UTF-8, its byte in a single-byte encoding,
// where a caseless expression may also take the byte of its other case.
std::optional<char32_t> RegexTranslator::unitOfTyped(char32_t code) const {
    if (m_utf8) {
        return isScalarValue(code) ? std::optional<char32_t>(code) : std::nullopt;
    }
    if (const auto byte = byteOf(code)) {
        return *byte;
    }
    if (m_options.caseless) {
        if (const auto other = otherCase(code)) {
            if (const auto byte = byteOf(*other)) {
                return *byte;
            }
        }
    }
    return std::nullopt;
}

// The byte of the other case of the code page's character at `byte`, past ASCII (both engines
// fold ASCII themselves).
std::optional<unsigned char> RegexTranslator::pairOf(char32_t byte) const {
    if (m_utf8 || byte < 0x80 || byte > 0xFF) {
        return std::nullopt;
    }
    const auto other = otherCase(m_decoder.byteChar(static_cast<unsigned char>(byte)));
    return other ? byteOf(*other) : std::nullopt;
}

// A unit and, in a caseless single-byte expression, the byte of its other case, the smaller
// first: PCRE2 10.42 makes such a class one caseless character, the first, and then fails to
// take the other case of 0xFF.
std::string RegexTranslator::exactUnitBody(char32_t unit) const {
    if (m_options.caseless) {
        if (const auto pair = pairOf(unit)) {
            return unitText(std::min<char32_t>(unit, *pair)) +
                   unitText(std::max<char32_t>(unit, *pair));
        }
    }
    return unitText(unit);
}

std::string RegexTranslator::prefilterUnitBody(char32_t unit) const {
    std::string body = exactUnitBody(unit);
    if (m_utf8 && m_options.caseless) {
        for (const auto& [first, last] : prefilterCaseGaps(unit, unit)) {
            body += unitRangeText(first, last);
        }
    }
    return body;
}

// A unit outside a class as PCRE2 reads it: letters and digits as they are, other ASCII
// escaped, other characters of UTF-8 as themselves (but the white space that extended mode
// would skip), and bytes in hexadecimal.
std::string RegexTranslator::exactUnitOutside(char32_t unit) const {
    if (isAsciiAlnum(unit)) {
        return std::string(1, static_cast<char>(unit));
    }
    if (unit > 0x20 && unit < 0x7F) {
        return std::string{'\\', static_cast<char>(unit)};
    }
    if (m_utf8 && unit >= 0xA0 && unit != 0x200E && unit != 0x200F && unit != 0x2028 &&
        unit != 0x2029) {
        std::string text;
        appendUtf8(text, unit);
        return text;
    }
    return unitText(unit);
}

void RegexTranslator::literal(char32_t code) {
    if (code == ' ') {
        blank();
        return;
    }
    const std::optional<char32_t> unit = unitOfTyped(code);
    if (!unit) {
        uncodable();
        return;
    }
    unitAtom(*unit);
}

// A typed blank matches a blank or a zero byte: the view shows zero bytes as blanks.
void RegexTranslator::blank() {
    consume(0);
    m_zero = true;
    exact("[\\x{20}\\x{0}]");
    prefilter("[\\x{20}\\x{0}]");
}

// A typed character the encoding cannot write matches nothing here; when every match needs it,
// the expression occurs nowhere.
void RegexTranslator::uncodable() {
    exact("(?!)");
    prefilter("(?:)");
    if (m_groups.empty() && !mayBeOptional(m_at + 1)) {
        m_mandatoryUncodable = true;
    }
}

// Whether what follows at `after` may make the item before it optional: a quantifier that can
// repeat it no times, or a group that could be a comment before one.
bool RegexTranslator::mayBeOptional(std::size_t after) const {
    std::size_t ahead = after - m_at;
    while (m_options.extended && peek(ahead) != NoChar && isExtendedSpace(peek(ahead))) {
        ++ahead;
    }
    const char32_t next = peek(ahead);
    return next == '?' || next == '*' || next == '{' || next == '(';
}

void RegexTranslator::unitAtom(char32_t unit) {
    consume(unit == '\n' ? 1 : 0);
    ++m_units;
    if (unit == 0) {
        m_zero = true;
    }
    const std::string exactBody = exactUnitBody(unit);
    exact(exactBody == unitText(unit) ? exactUnitOutside(unit) : "[" + exactBody + "]");
    const std::string prefilterBody = prefilterUnitBody(unit);
    if (prefilterBody != unitText(unit)) {
        prefilter("[" + prefilterBody + "]");
    } else if (isAsciiAlnum(unit)) {
        prefilter(std::string(1, static_cast<char>(unit)));
    } else {
        prefilter(unitText(unit));
    }
}

// "\d", "\w", "\s", "\h", "\v", their negations, "\p{..}" and "\P{..}" outside a class.
void RegexTranslator::setAtom(std::size_t begin, std::size_t end) {
    const std::string item = asciiText(begin, end);
    exactVerbatim(begin, end);
    const std::optional<UnitSet> units = unitsTakenBy(item, m_utf8, m_options.caseless, m_tables);
    if (!units) {
        consume();
        refusePrefilter("a class member PCRE2 does not know");
        return;
    }
    consume((*units)['\n'] ? 1 : 0);
    m_zero = m_zero || (*units)[0];
    // In UTF-8 the prefilter takes the set's ASCII exactly and every other character: Vectorscan's
    // Unicode properties are older than PCRE2's.
    std::string body = unitSetText(*units);
    if (m_utf8) {
        body += unitRangeText(0x80, LastCode);
    }
    prefilter(body.empty() ? "(?:)" : "[" + body + "]");
}

// The typed text of a set ("\p{L}", "[:alpha:]") for PCRE2 alone: a character beyond ASCII in
// it makes PCRE2 refuse it, as it would.
std::string RegexTranslator::asciiText(std::size_t begin, std::size_t end) const {
    std::string text;
    for (std::size_t i = begin; i < end && i < m_typed.size(); ++i) {
        text += static_cast<char>(m_typed[i] < 0x80 ? m_typed[i] : '?');
    }
    return text;
}

// Where "\pL" or "\p{..}" at `at` ends.
std::size_t RegexTranslator::propertyEnd(std::size_t at) const {
    std::size_t end = at + 3;
    if (at + 2 < m_typed.size() && m_typed[at + 2] == '{') {
        while (end < m_typed.size() && m_typed[end - 1] != '}') {
            ++end;
        }
    }
    return std::min(end, m_typed.size());
}

void RegexTranslator::dot() {
    consume(m_options.dotall ? 1 : 0);
    m_zero = true;
    exact(".");
    prefilter(m_options.dotall ? "(?s:.)" : "[^\\n]");
    ++m_at;
}

void RegexTranslator::anchor(char32_t c) {
    exact(c == '^' ? "^" : "$");
    // Without multiline mode they mean the subject's ends, which a stream does not have.
    prefilter(m_options.multiline ? (c == '^' ? "^" : "$") : "(?:)");
    ++m_at;
}

// "{" starts a quantifier when "{n}", "{n,}" or "{n,m}" follow; else it is a character.
void RegexTranslator::brace() {
    std::size_t i = m_at + 1;
    std::size_t digits = 0;
    while (i < m_typed.size() && isDigit(m_typed[i])) {
        ++i;
        ++digits;
    }
    bool quantifier = digits > 0 && i < m_typed.size();
    if (quantifier && m_typed[i] == ',') {
        ++i;
        while (i < m_typed.size() && isDigit(m_typed[i])) {
            ++i;
        }
    }
    quantifier = quantifier && i < m_typed.size() && m_typed[i] == '}';
    if (!quantifier) {
        literal('{');
        ++m_at;
        return;
    }
    exactVerbatim(m_at, i + 1);
    std::string text;
    for (std::size_t k = m_at; k <= i; ++k) {
        text += static_cast<char>(m_typed[k]);
    }
    // The most repeats: the number after the comma, or the only one; none after a bare comma.
    const std::size_t comma = text.find(',');
    const std::string most = comma == std::string::npos
                                 ? text.substr(1, text.size() - 2)
                                 : text.substr(comma + 1, text.size() - comma - 2);
    repeatLast(most.empty() || most.size() > 6 ? ManyLineFeeds : std::stoi(most));
    prefilter(text);
    m_at = i + 1;
}

// An assertion of `length` typed characters that the prefilter leaves out ("\b", "\A", "\G").
void RegexTranslator::assertion(std::size_t length) {
    exactVerbatim(m_at, m_at + length);
    prefilter("(?:)");
    m_at += length;
}

void RegexTranslator::lineComment() {
    std::size_t end = m_at;
    while (end < m_typed.size() && m_typed[end] != '\n') {
        ++end;
    }
    exactVerbatim(m_at, std::min(end + 1, m_typed.size()));
    m_at = std::min(end + 1, m_typed.size());
}

}  // namespace regex

RegexTranslation translateRegex(std::u32string_view typed, TextEncoding encoding, bool caseless) {
    // The first pass numbers the capture groups, which a backreference may name before they
    // open; the second writes the expressions.
    regex::RegexTranslator first(typed, encoding, caseless, nullptr);
    first.run();
    const regex::Captures captures = first.captures();
    regex::RegexTranslator second(typed, encoding, caseless, &captures);
    return second.run();
}

}  // namespace tarvel
