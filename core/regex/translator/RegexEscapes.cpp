// The escapes outside classes: numbers, backreferences, quoting, sets and assertions.
#include "regex/translator/RegexTranslator.h"

#include "regex/translator/RegexUnitSets.h"

#include <algorithm>
#include <utility>

namespace tarvel::regex {

// "\Q...\E": every character stands for itself.
void RegexTranslator::quoted() {
    m_at += 2;
    while (m_at < m_typed.size()) {
        // Only "\E" ends the quoting. Any other backslash is a character like the rest, so
        // "\Qa\d\E" gives the literals "a", "\" and "d". Without a "\E" the quoting runs to the
        // end of the text.
        if (m_typed[m_at] == '\\' && peek(1) == 'E') {
            m_at += 2;
            return;
        }
        // Set for each character, not once for the run, so that what is written belongs to the
        // typed character it came from.
        m_token = m_at;
        literal(m_typed[m_at]);
        ++m_at;
    }
}

// Where an escape at `at` with a refused braced argument ("\x{zz}", "\N{U+41}" in single
// bytes) ends: after its closing brace, so that PCRE2 gets it whole; else after its letter.
std::size_t RegexTranslator::braceEnd(std::size_t at) const {
    // The first closing brace after the escape counts, whatever stands between: "\x{zz}" at 0 has
    // its brace at 5 and ends at 6. Without a brace the text after the letter is left to be read
    // as items of its own.
    const auto brace =
        std::find(m_typed.begin() + static_cast<std::ptrdiff_t>(at), m_typed.end(), U'}');
    return brace == m_typed.end() ? at + 2 : static_cast<std::size_t>(brace - m_typed.begin()) + 1;
}

// Reads an escape that names one character by number, without moving m_at. No result means that
// the escape is of another sort and the caller goes on trying; a result with `valid` unset means a
// form PCRE2 refuses, and its `end` says how much text to pass through. Whether the encoding has
// the value is not settled here: callers ask unitIsValid. `inClass` adds "\b" and "\1" to "\7",
// which outside a class escape() reads as an assertion and as possible backreferences.
std::optional<RegexTranslator::Numeric> RegexTranslator::numericEscape(std::size_t at,
                                                                       bool inClass) const {
    // Past the end this gives NoChar, so the digit loops below need no bounds check of their own.
    auto charAt = [&](std::size_t i) { return i < m_typed.size() ? m_typed[i] : NoChar; };
    const char32_t letter = charAt(at + 1);
    Numeric numeric;
    numeric.valid = true;
    // The letters that stand for one control character each.
    constexpr std::pair<char32_t, char32_t> Controls[] = {{'a', 7},  {'e', 27}, {'f', 12},
                                                          {'n', 10}, {'r', 13}, {'t', 9}};
    // Compared by exact case: "\n" is 10 here, while "\N" goes on to the switch.
    for (const auto& [control, value] : Controls) {
        if (letter == control) {
            numeric.value = value;
            numeric.end = at + 2;
            return numeric;
        }
    }
    switch (letter) {
        case 'c': {
            const char32_t c = charAt(at + 2);
            numeric.end = at + 3;
            // Only printable ASCII may follow "\c". Otherwise the end falls back to just after the
            // "c", because at + 3 would lie beyond the text when nothing follows.
            if (c < 0x20 || c > 0x7E) {
                numeric.valid = false;
                numeric.end = at + 2;
                return numeric;
            }
            // A lower-case letter counts as its upper case, then bit 0x40 is flipped: "\ca" and
            // "\cA" both give 0x41 ^ 0x40 = 1, and "\c?" gives 0x3F ^ 0x40 = 0x7F.
            const char32_t upper = (c >= 'a' && c <= 'z') ? c - 32 : c;
            numeric.value = upper ^ 0x40;
            return numeric;
        }
        case 'x': {
            std::size_t i = at + 2;
            if (charAt(i) == '{') {
                ++i;
                std::uint64_t value = 0;
                std::size_t digits = 0;
                while (hexDigitValue(charAt(i)) >= 0) {
                    // Capped at each step, so that a long number stays above every code point
                    // instead of wrapping round to a valid one: "\x{100000041}" ends as
                    // 0xFFFFFFFF, where 32 bits alone would leave 0x41.
                    value =
                        std::min<std::uint64_t>(value * 16 + hexDigitValue(charAt(i)), 0xFFFFFFFF);
                    ++i;
                    ++digits;
                }
                // Both an empty "\x{}" and a stray character before the brace make the escape
                // invalid. Only a valid one ends at i + 1; the other end is searched for, since i
                // stopped at the character that did not fit.
                numeric.valid = digits > 0 && charAt(i) == '}';
                numeric.value = static_cast<char32_t>(value);
                numeric.end = numeric.valid ? i + 1 : braceEnd(at);
                return numeric;
            }
            char32_t value = 0;
            // Without braces two digits at most belong to the number: "\x414" is "A" and then a
            // literal "4". With no digit at all the value is 0 and the escape ends after the "x".
            for (int digits = 0; digits < 2 && hexDigitValue(charAt(i)) >= 0; ++digits, ++i) {
                value = value * 16 + hexDigitValue(charAt(i));
            }
            numeric.value = value;
            numeric.end = i;
            return numeric;
        }
        case 'o': {
            std::size_t i = at + 2;
            numeric.valid = charAt(i) == '{';
            // The step is taken even when no brace is there: `valid` is false by then and stays
            // so, and the end comes from braceEnd, not from i.
            ++i;
            std::uint64_t value = 0;
            std::size_t digits = 0;
            while (isOctalDigit(charAt(i))) {
                value = std::min<std::uint64_t>(value * 8 + (charAt(i) - '0'), 0xFFFFFFFF);
                ++i;
                ++digits;
            }
            numeric.valid = numeric.valid && digits > 0 && charAt(i) == '}';
            numeric.value = static_cast<char32_t>(value);
            numeric.end = numeric.valid ? i + 1 : braceEnd(at);
            return numeric;
        }
        case 'N': {
            // \N{U+hhhh}, which PCRE2 takes only in UTF mode.
            if (charAt(at + 2) != '{') {
                // A bare "\N" is no number: escape() takes it as any character but a line feed.
                return std::nullopt;
            }
            std::size_t i = at + 3;
            // In single bytes the escape is invalid whatever its digits, but it is still read
            // through. In UTF-8 "\N{U+41}" at 0 gives 0x41 and ends at 8.
            numeric.valid = m_utf8 && charAt(i) == 'U' && charAt(i + 1) == '+';
            i += 2;
            std::uint64_t value = 0;
            std::size_t digits = 0;
            while (hexDigitValue(charAt(i)) >= 0) {
                value = std::min<std::uint64_t>(value * 16 + hexDigitValue(charAt(i)), 0xFFFFFFFF);
                ++i;
                ++digits;
            }
            numeric.valid = numeric.valid && digits > 0 && charAt(i) == '}';
            numeric.value = static_cast<char32_t>(value);
            numeric.end = numeric.valid ? i + 1 : braceEnd(at);
            return numeric;
        }
        case '0': {
            // Up to two more octal digits.
            std::size_t i = at + 2;
            // The leading zero adds nothing, so counting starts after it: "\012" is 10, "\0123" is
            // 10 and then a literal "3", and "\08" is the zero character and then "8".
            char32_t value = 0;
            for (int digits = 0; digits < 2 && isOctalDigit(charAt(i)); ++digits, ++i) {
                value = value * 8 + (charAt(i) - '0');
            }
            numeric.value = value;
            numeric.end = i;
            return numeric;
        }
        default:
            break;
    }
    // A class has no backreferences, so up to three octal digits are read, the letter itself being
    // the first: "[\101]" holds 65, and "[\18]" holds 1 and then "8". Three digits reach 511,
    // which may be more than the encoding has; the caller tests that.
    if (inClass && letter >= '1' && letter <= '7') {
        std::size_t i = at + 1;
        char32_t value = 0;
        for (int digits = 0; digits < 3 && isOctalDigit(charAt(i)); ++digits, ++i) {
            value = value * 8 + (charAt(i) - '0');
        }
        numeric.value = value;
        numeric.end = i;
        return numeric;
    }
    if (inClass && letter == 'b') {
        numeric.value = 8;
        numeric.end = at + 2;
        return numeric;
    }
    return std::nullopt;
}

// "\1" to "\9" and longer numbers: a backreference, or an octal character when the number is 10
// or more, starts with an octal digit and is more than the groups before it.
void RegexTranslator::octalOrBackreference() {
    std::size_t i = m_at + 1;
    std::uint64_t number = 0;
    while (i < m_typed.size() && isDigit(m_typed[i])) {
        // The cap keeps the number within an int for the cast below, however many digits were
        // typed.
        number = std::min<std::uint64_t>(number * 10 + (m_typed[i] - '0'), 1'000'000);
        ++i;
    }
    const char32_t first = m_typed[m_at + 1];
    // With three groups opened so far "\12" is octal, the value 10; with twelve it refers to group
    // 12. "\9" and "\81" are references whatever the count. m_captureCount holds the groups push()
    // has counted up to this point, not those of the whole expression.
    if (number < 10 || first == '8' || first == '9' ||
        number <= static_cast<std::uint64_t>(m_captureCount)) {
        backreference(i, static_cast<int>(number), {});
        return;
    }
    // The octal reading starts again at the first digit and takes three at most, so the digits
    // left over become literals: "\1234" with few groups is octal 123, the value 83, and then "4".
    std::size_t end = m_at + 1;
    char32_t value = 0;
    for (int digits = 0; digits < 3 && end < m_typed.size() && isOctalDigit(m_typed[end]);
         ++digits, ++end) {
        value = value * 8 + (m_typed[end] - '0');
    }
    if (!unitIsValid(value)) {
        exactVerbatim(m_at, end);
        refusePrefilter("a character number PCRE2 refuses");
        m_at = end;
        return;
    }
    m_at = end;
    unitAtom(value);
}

// Hands the reference to PCRE2 as typed and looks for a form the prefilter can follow. Callers
// give either a number or, with no number, a name.
void RegexTranslator::backreference(std::size_t end, std::optional<int> number,
                                    const std::u32string& name) {
    // No count is given, because how many line feeds the repeated text holds cannot be told from
    // the reference.
    consume();
    exactVerbatim(m_at, end);
    m_at = end;
    // Vectorscan follows a backreference to a group it has, in its own numbering; to anything
    // else it stands for any text.
    std::optional<int> visibleNumber;
    // Under "(?|" the alternatives reuse each other's numbers, so a place in `visible` would no
    // longer tell which group a number means.
    if (m_known != nullptr && !m_known->branchReset) {
        if (!number) {
            const auto found = m_known->names.find(name);
            // A name shared by several groups may mean any of them, so only a name with a single
            // group is turned into a number.
            if (found != m_known->names.end() && found->second.size() == 1) {
                number = found->second.front();
            }
        }
        // The lower bound matters too: "\g{-3}" after one group arrives here as 1 + 1 - 3 = -1,
        // and "\g0" as 0.
        if (number && *number >= 1 && *number <= static_cast<int>(m_known->visible.size()) &&
            m_known->visible[*number - 1]) {
            // The groups the prefilter leaves out do not count in its numbering. If `visible` is
            // true, false, true, a reference to group 3 counts two entries and becomes "\g{2}".
            visibleNumber = static_cast<int>(
                std::count(m_known->visible.begin(), m_known->visible.begin() + *number, true));
        }
    }
    if (visibleNumber) {
        // The braces keep a literal digit that follows from being read as part of the number.
        prefilter("\\g{" + std::to_string(*visibleNumber) + "}");
    } else {
        // "(?s:.)" takes line feeds as well, whatever the options. The outer group makes a
        // quantifier typed after the reference apply to the whole, where "*" followed by "+" or
        // "?" would mean something else.
        prefilter("(?:(?s:.)*)");
    }
}

// A subroutine call or recursion: whatever the group matches, so any text for the prefilter.
void RegexTranslator::call(std::size_t end) {
    consume();
    exactVerbatim(m_at, end);
    prefilter("(?:(?s:.)*)");
    m_at = end;
}

// Reads a name from `from` up to `terminator`; false when the text ends first.
bool RegexTranslator::readName(std::size_t from, char32_t terminator, std::u32string& name,
                               std::size_t& end) const {
    // `end` is set only on success, to just after the terminator. An empty name counts as read,
    // and its characters are not checked: PCRE2 gets them as typed, and callers that care test the
    // name themselves.
    name.clear();
    std::size_t i = from;
    while (i < m_typed.size() && m_typed[i] != terminator) {
        name += m_typed[i];
        ++i;
    }
    if (i >= m_typed.size()) {
        return false;
    }
    end = i + 1;
    return true;
}

// Tries the readings of an escape in turn: numbers, sets, single letters, digits, then a plain
// character. The order matters: numericEscape has to see "\N{U+41}" before the case for "\N" does,
// and "\0" is gone before the digits are tested.
void RegexTranslator::escape() {
    const char32_t letter = peek(1);
    if (letter == NoChar) {
        exactVerbatim(m_at, m_at + 1);
        ++m_at;
        return;
    }
    if (const auto numeric = numericEscape(m_at, false)) {
        // The first test is for the form, the second for the value: "\x{zz}" fails the one, and
        // "\x{110000}", well formed but beyond the last code point, the other.
        if (!numeric->valid || !unitIsValid(numeric->value)) {
            exactVerbatim(m_at, std::max(numeric->end, m_at + 2));
            refusePrefilter("a character number PCRE2 refuses");
            m_at = std::max(numeric->end, m_at + 2);
            return;
        }
        m_at = numeric->end;
        unitAtom(numeric->value);
        return;
    }
    std::u32string name;
    std::size_t end = 0;
    if (isClassEscape(letter)) {
        setAtom(m_at, m_at + 2);
        m_at += 2;
        return;
    }
    switch (letter) {
        case 'Q':
            quoted();
            return;
        // quoted() takes the "\E" that closes it, so one met here closes nothing and is dropped
        // from both expressions.
        case 'E':
            m_at += 2;
            return;
        case 'p':
        case 'P':
            end = propertyEnd(m_at);
            setAtom(m_at, end);
            m_at = end;
            return;
        case 'N':
            // Any character but a line feed.
            consume(0);
            // Any character includes the zero byte; characterClass sets the same flag for a class
            // that takes it.
            m_zero = true;
            exact("\\N");
            prefilter("[^\\n]");
            m_at += 2;
            return;
        case 'R':
            consume(1);
            exact("\\R");
            // "\r\n" is an alternative of its own because "\R" takes the pair as one line break,
            // which is also why it counts one line feed. U+2028 and U+2029 have no place in a
            // single byte and are left out there.
            prefilter(m_utf8 ? "(?:\\r\\n|[\\n\\x{B}\\x{C}\\r\\x{85}\\x{2028}\\x{2029}])"
                             : "(?:\\r\\n|[\\n\\x{B}\\x{C}\\r\\x{85}])");
            m_at += 2;
            return;
        case 'X':
            // A grapheme cluster, which holds at most one line feed ("\r\n"); Vectorscan's is an
            // older, narrower rule.
            consume(1);
            m_zero = true;
            exact("\\X");
            prefilter("(?:(?s:.)+)");
            m_at += 2;
            return;
        case 'C':
            // One byte, even inside a UTF-8 character, which Vectorscan cannot take.
            consume(1);
            m_zero = true;
            exact("\\C");
            if (m_utf8) {
                refusePrefilter("\\C in UTF-8");
            }
            prefilter("[\\x{0}-\\x{FF}]");
            m_at += 2;
            return;
        case 'b':
        case 'B':
            // In UTF-8 Vectorscan's word characters are older than PCRE2's, and around invalid
            // bytes it sees no boundary where PCRE2 does; in single bytes both mean ASCII.
            if (m_utf8) {
                assertion(2);
            } else {
                exactVerbatim(m_at, m_at + 2);
                prefilter(letter == 'b' ? "\\b" : "\\B");
                m_at += 2;
            }
            return;
        case 'A':
        case 'z':
        case 'Z':
        case 'G':
        case 'K':
            // The argument is the length of the typed assertion: two characters here, seven for
            // the "[[:<:]]" that characterClass passes on.
            assertion(2);
            return;
        case 'g':
            // In angle brackets or quotes "\g" calls the group again; in braces or before a bare
            // number it refers to the text the group matched.
            if (peek(2) == '<' || peek(2) == '\'') {
                if (!readName(m_at + 3, peek(2) == '<' ? '>' : '\'', name, end)) {
                    confused("an unfinished subroutine call");
                    return;
                }
                call(end);
                return;
            }
            if (peek(2) == '{') {
                if (!readName(m_at + 3, '}', name, end)) {
                    confused("an unfinished backreference");
                    return;
                }
            } else {
                end = m_at + 2;
                // Without braces a minus sign belongs only at the front: "\g-1" is read whole,
                // while "\g1-2" stops after the 1.
                while (end < m_typed.size() &&
                       (isDigit(m_typed[end]) || (end == m_at + 2 && m_typed[end] == '-'))) {
                    name += m_typed[end];
                    ++end;
                }
            }
            {
                const bool negative = !name.empty() && name[0] == '-';
                const std::u32string digits = negative ? name.substr(1) : name;
                // Six digits at most, so that the sum below cannot overflow an int. A longer
                // unsigned number is passed on as a name, which no group has, and so stands for
                // any text.
                const bool numeric = !digits.empty() && digits.size() < 7 &&
                                     std::all_of(digits.begin(), digits.end(),
                                                 [](char32_t c) { return isDigit(c); });
                if (numeric) {
                    int number = 0;
                    for (const char32_t c : digits) {
                        number = number * 10 + static_cast<int>(c - '0');
                    }
                    // A negative number counts back from the group opened last: after three groups
                    // "\g{-1}" is 3 + 1 - 1 = 3 and "\g{-3}" is 1.
                    backreference(end, negative ? m_captureCount + 1 - number : number, {});
                } else if (name.empty() || name[0] == '+' || name[0] == '-') {
                    exactVerbatim(m_at, end);
                    refusePrefilter("a backreference PCRE2 refuses");
                    m_at = end;
                } else {
                    backreference(end, std::nullopt, name);
                }
            }
            return;
        case 'k': {
            const char32_t open = peek(2);
            const char32_t close = open == '<' ? '>' : open == '{' ? '}' : '\'';
            // The opening character is tested first, since for any other one `close` was set to a
            // quote without meaning; readName then does not run.
            if ((open != '<' && open != '{' && open != '\'') ||
                !readName(m_at + 3, close, name, end)) {
                exactVerbatim(m_at, m_at + 2);
                refusePrefilter("a backreference PCRE2 refuses");
                m_at += 2;
                return;
            }
            backreference(end, std::nullopt, name);
            return;
        }
        default:
            break;
    }
    if (letter >= '1' && letter <= '9') {
        octalOrBackreference();
        return;
    }
    if (isAsciiAlnum(letter)) {
        // An escape PCRE2 does not know: it refuses the expression.
        exactVerbatim(m_at, m_at + 2);
        refusePrefilter("an unknown escape");
        m_at += 2;
        return;
    }
    // A backslash before any other character makes it stand for itself.
    ++m_at;
    // Taken after the step over the backslash, so that the literal belongs to the character
    // itself: for "\." at 0 it is 1.
    m_token = m_at;
    literal(letter);
    ++m_at;
}

}  // namespace tarvel::regex
