// Character classes: their members one by one, ranges over bytes or over code points.
#include "regex/translator/RegexTranslator.h"

#include "regex/translator/PrefilterCaseGaps.h"
#include "regex/translator/RegexUnitSets.h"

#include <algorithm>

namespace tarvel::regex {

// Where POSIX syntax that starts at `at` ("[:alpha:]", "[.a.]", "[=a=]") ends, as PCRE2 tells it
// from a bracket: the terminator and "]" come before any "]" or another such opening.
std::optional<std::size_t> RegexTranslator::posixEnd(std::size_t at) const {
    if (at + 1 >= m_typed.size()) {
        return std::nullopt;
    }
    const char32_t terminator = m_typed[at + 1];
    if (terminator != ':' && terminator != '.' && terminator != '=') {
        return std::nullopt;
    }
    for (std::size_t i = at + 2; i + 1 < m_typed.size(); ++i) {
        const char32_t c = m_typed[i];
        const char32_t next = m_typed[i + 1];
        if (c == '\\' && (next == ']' || next == '\\')) {
            ++i;
        } else if ((c == '[' && next == terminator) || c == ']') {
            return std::nullopt;
        } else if (c == terminator && next == ']') {
            return i + 2;
        }
    }
    return std::nullopt;
}

// The next member of a class at m_at: a character (typed, quoted or escaped), or a set such as
// "\d" or "[:alpha:]" (`setEnd` then says where it ends). Nothing, with `m_confused` set, for
// what PCRE2 refuses.
std::optional<ClassChar> RegexTranslator::classChar(bool quoting, std::size_t& setEnd) {
    setEnd = 0;
    ClassChar member;
    member.begin = m_at;
    auto typedChar = [&](char32_t code, std::size_t length) {
        member.typed = true;
        member.code = code;
        member.blank = code == ' ';
        member.unit = unitOfTyped(code);
        m_at += length;
        member.end = m_at;
        return member;
    };
    const char32_t c = m_typed[m_at];
    if (quoting) {
        return typedChar(c, 1);
    }
    if (c == '[') {
        if (const auto end = posixEnd(m_at)) {
            if (m_typed[m_at + 1] != ':') {
                confused("a POSIX collating element");
                return std::nullopt;
            }
            setEnd = *end;
            return std::nullopt;
        }
    }
    if (c != '\\') {
        return typedChar(c, 1);
    }
    const char32_t letter = peek(1);
    if (letter == NoChar) {
        confused("a backslash at the end");
        return std::nullopt;
    }
    if (const auto numeric = numericEscape(m_at, true)) {
        if (!numeric->valid || !unitIsValid(numeric->value)) {
            confused("a character number PCRE2 refuses");
            return std::nullopt;
        }
        member.unit = numeric->value;
        member.code = m_utf8 || numeric->value < 0x80
                          ? numeric->value
                          : m_decoder.byteChar(static_cast<unsigned char>(numeric->value));
        m_at = numeric->end;
        member.end = m_at;
        return member;
    }
    if (isClassEscape(letter)) {
        setEnd = m_at + 2;
        return std::nullopt;
    }
    switch (letter) {
        case 'p':
        case 'P':
            setEnd = propertyEnd(m_at);
            return std::nullopt;
        case '8':
        case '9':
            // PCRE2 takes them as the digits.
            return typedChar(letter, 2);
        default:
            break;
    }
    if (isAsciiAlnum(letter)) {
        confused("an escape PCRE2 refuses in a class");
        return std::nullopt;
    }
    return typedChar(letter, 2);
}

void RegexTranslator::characterClass() {
    static constexpr std::u32string_view wordStart = U"[[:<:]]";
    static constexpr std::u32string_view wordEnd = U"[[:>:]]";
    if (m_typed.substr(m_at, 7) == wordStart || m_typed.substr(m_at, 7) == wordEnd) {
        assertion(7);
        return;
    }
    const std::size_t classStart = m_at;
    ++m_at;
    const bool negated = peek() == '^';
    if (negated) {
        ++m_at;
    }
    // The class's content for each engine, and the typed character of each byte of PCRE2's: the
    // last byte of a member stands for its last typed character, where PCRE2 puts its errors.
    std::string exactBody;
    std::vector<std::size_t> exactOffsets;
    std::string prefilterBody;
    auto addExact = [&](const std::string& text, std::size_t begin, std::size_t end) {
        exactBody += text;
        exactOffsets.insert(exactOffsets.end(), text.size(), begin);
        if (!text.empty()) {
            exactOffsets.back() = end - 1;
        }
    };
    auto refuse = [&](const char* why) {
        m_at = classStart;
        confused(why);
    };
    bool takesZero = false;
    bool takesLineFeed = false;
    bool quoting = false;
    bool first = true;
    while (true) {
        if (m_at >= m_typed.size()) {
            // No closing bracket: PCRE2 says so.
            refuse("an unfinished class");
            return;
        }
        const char32_t c = m_typed[m_at];
        if (c == '\\' && peek(1) == 'E') {
            quoting = false;
            m_at += 2;
            continue;
        }
        if (!quoting) {
            if (c == ']' && !first) {
                ++m_at;
                break;
            }
            if (c == '\\' && peek(1) == 'Q') {
                quoting = true;
                m_at += 2;
                continue;
            }
            if (m_options.extendedMore && (c == ' ' || c == '\t')) {
                ++m_at;
                continue;
            }
        }
        first = false;
        std::size_t setEnd = 0;
        const std::size_t memberStart = m_at;
        const std::optional<ClassChar> low = classChar(quoting, setEnd);
        if (m_confused) {
            m_at = classStart;
            return;
        }
        if (!low) {
            // A set: PCRE2 says which units it takes.
            const std::string item = asciiText(memberStart, setEnd);
            const std::optional<UnitSet> units =
                unitsTakenBy(item, m_utf8, m_options.caseless, m_tables);
            if (!units) {
                refuse("a class member PCRE2 does not know");
                return;
            }
            takesZero = takesZero || (*units)[0];
            takesLineFeed = takesLineFeed || (*units)['\n'];
            addExact(item, memberStart, setEnd);
            // In UTF-8 the prefilter takes the set's ASCII exactly, and in a class that is not
            // negated every other character too: Vectorscan's Unicode tables are older.
            prefilterBody += unitSetText(*units);
            if (m_utf8 && !negated) {
                prefilterBody += unitRangeText(0x80, LastCode);
            }
            m_at = setEnd;
            if (peek() == '-' && peek(1) != ']' && peek(1) != NoChar) {
                // PCRE2 refuses a range from a set ("[\d-z]").
                refuse("a range from a set");
                return;
            }
            continue;
        }
        const bool range = !quoting && peek() == '-' && peek(1) != ']' && peek(1) != NoChar;
        if (!range) {
            if (low->blank) {
                takesZero = true;
                addExact("\\x{20}\\x{0}", low->begin, low->end);
                prefilterBody += "\\x{20}\\x{0}";
            } else if (low->unit) {
                takesZero = takesZero || *low->unit == 0;
                takesLineFeed = takesLineFeed || *low->unit == '\n';
                addExact(exactUnitBody(*low->unit), low->begin, low->end);
                prefilterBody += prefilterUnitBody(*low->unit);
            }
            continue;
        }
        const std::size_t dash = m_at;
        ++m_at;
        const std::optional<ClassChar> high = classChar(quoting, setEnd);
        if (m_confused || !high) {
            refuse("a range to a set");
            return;
        }
        // A range the wrong way round: PCRE2 refuses it in its words, at its end.
        auto outOfOrder = [&]() {
            addExact("\\x{1}", low->begin, low->end);
            addExact("-", dash, dash + 1);
            addExact("\\x{0}", high->begin, high->end);
        };
        const bool typedEnd = low->typed || high->typed;
        if (m_utf8) {
            if (!low->unit || !high->unit) {
                continue;
            }
            const char32_t from = *low->unit;
            const char32_t to = *high->unit;
            if (from > to) {
                outOfOrder();
                continue;
            }
            // A range of typed characters over the blank takes the zero byte too.
            const std::string zero = typedEnd && from <= 0x20 && to >= 0x20 ? unitText(0) : "";
            takesZero = takesZero || from == 0 || !zero.empty();
            takesLineFeed = takesLineFeed || (from <= '\n' && to >= '\n');
            addExact(unitText(from), low->begin, low->end);
            addExact("-", dash, dash + 1);
            addExact(unitText(to) + zero, high->begin, high->end);
            prefilterBody += unitRangeText(from, to) + zero;
            if (m_options.caseless) {
                for (const auto& [partnerFirst, partnerLast] : prefilterCaseGaps(from, to)) {
                    prefilterBody += unitRangeText(partnerFirst, partnerLast);
                }
            }
            continue;
        }
        // Single bytes: a range with a typed end beyond ASCII runs over the code points of the
        // code page's characters, else over byte values.
        UnitSet bytes;
        const bool overCodes =
            (low->typed && low->code >= 0x80) || (high->typed && high->code >= 0x80);
        if (overCodes) {
            if (low->code > high->code) {
                outOfOrder();
                continue;
            }
            for (unsigned byte = 0; byte < 256; ++byte) {
                const char32_t code =
                    byte < 0x80 ? byte : m_decoder.byteChar(static_cast<unsigned char>(byte));
                bytes[byte] = code >= low->code && code <= high->code;
            }
        } else {
            if (*low->unit > *high->unit) {
                outOfOrder();
                continue;
            }
            for (char32_t byte = *low->unit; byte <= *high->unit; ++byte) {
                bytes[byte] = true;
            }
        }
        if (m_options.caseless) {
            for (unsigned byte = 0x80; byte < 256; ++byte) {
                if (bytes[byte]) {
                    if (const auto pair = pairOf(byte)) {
                        bytes[*pair] = true;
                    }
                }
            }
        }
        if (typedEnd && bytes[0x20]) {
            bytes[0] = true;
        }
        takesZero = takesZero || bytes[0];
        takesLineFeed = takesLineFeed || bytes['\n'];
        addExact(unitSetText(bytes), low->begin, high->end);
        prefilterBody += unitSetText(bytes);
    }
    // A negated class takes a line feed unless it names one.
    consume(negated != takesLineFeed ? 1 : 0);
    m_zero = m_zero || (negated ? !takesZero : takesZero);
    m_token = classStart;
    const std::string anyUnit = m_utf8 ? "[\\x{0}-\\x{10FFFF}]" : "[\\x{0}-\\x{FF}]";
    if (exactBody.empty()) {
        // Every member was a character the encoding cannot write.
        exact(negated ? anyUnit : "(?!)");
    } else {
        exact(negated ? "[^" : "[");
        m_result.exact += exactBody;
        m_result.typedOffsets.insert(m_result.typedOffsets.end(), exactOffsets.begin(),
                                     exactOffsets.end());
        m_token = m_at - 1;
        exact("]");
    }
    if (prefilterBody.empty()) {
        prefilter(negated ? anyUnit : "(?:)");
    } else {
        prefilter((negated ? "[^" : "[") + prefilterBody + "]");
    }
}

}  // namespace tarvel::regex
