#pragma once

// The translator behind translateRegex (RegexTranslation.h), shared by the files that write its
// parts: RegexTranslation.cpp (the walk and single characters), RegexEscapes.cpp,
// RegexGroups.cpp, RegexClasses.cpp and RegexScanForms.cpp (the prefilter's head and tail, the
// line feeds a match can consume).
#include "regex/translator/RegexCaseTables.h"
#include "regex/translator/RegexTranslation.h"
#include "text/TextDecoder.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::regex {

// What stands past the end of the typed text when the translator looks ahead.
inline constexpr char32_t NoChar = 0xFFFFFFFF;
inline constexpr char32_t LastCode = 0x10FFFF;

inline bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

inline bool isOctalDigit(char32_t c) {
    return c >= '0' && c <= '7';
}

inline int hexDigitValue(char32_t c) {
    if (isDigit(c)) {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A' + 10);
    }
    return -1;
}

inline bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The escapes that stand for a class of characters: "\d", "\w", "\s", "\h", "\v" and their
// opposites.
inline bool isClassEscape(char32_t letter) {
    return letter < 0x80 &&
           std::u32string_view(U"dDwWsShHvV").find(letter) != std::u32string_view::npos;
}

inline bool isAsciiAlnum(char32_t c) {
    return isDigit(c) || isAsciiLetter(c);
}

inline bool isScalarValue(char32_t c) {
    return c <= LastCode && (c < 0xD800 || c > 0xDFFF);
}

// The option letters in force ("(?i)", "(?x)"...), which last to the end of their group.
struct Options {
    bool caseless = false;
    bool multiline = true;
    bool dotall = false;
    bool extended = false;
    bool extendedMore = false;
    bool noAutoCapture = false;
};

enum class GroupKind { Plain, Lookahead, Lookbehind, Conditional, Define };

// An open group: the options outside it, to restore at its end.
struct Group {
    Options outer;
    GroupKind kind = GroupKind::Plain;
    bool alternation = false;
    // The group and what it holds are left out of the prefilter.
    bool hidden = false;
};

// What the first pass learns of the capture groups, so that the second can point the prefilter's
// backreferences at the right group.
struct Captures {
    // Whether group n (from 1) is written into the prefilter, in the order they open.
    std::vector<bool> visible;
    std::map<std::u32string, std::vector<int>> names;
    // "(?|" numbers groups in a way the prefilter does not follow.
    bool branchReset = false;
};

// One character of a class: a range end or a member.
struct ClassChar {
    // The byte (single-byte encodings) or code point (UTF-8) it matches; unset when a typed
    // character has no byte in the encoding.
    std::optional<char32_t> unit;
    // Typed as a character (not as a number), with its code point: a range with a typed end
    // beyond ASCII runs over code points in a single-byte encoding.
    bool typed = false;
    char32_t code = 0;
    bool blank = false;
    // Where it was typed.
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Walks the typed expression once, left to right, writing both expressions as it goes. It follows
// PCRE2's syntax as far as it must to tell characters from syntax and to know what each item may
// match; whatever it does not follow goes to PCRE2 as typed, with the safe conclusions.
class RegexTranslator {
public:
    RegexTranslator(std::u32string_view typed, TextEncoding encoding, bool caseless,
                    const Captures* known)
        : m_typed(typed),
          m_utf8(encoding == TextEncoding::Utf8),
          m_decoder(encoding),
          m_tables(regexCaseTables(encoding)),
          m_known(known) {
        m_options.caseless = caseless;
        m_caselessAtStart = caseless;
    }

    RegexTranslation run();
    const Captures& captures() const { return m_captures; }

private:
    char32_t peek(std::size_t ahead = 0) const {
        return m_at + ahead < m_typed.size() ? m_typed[m_at + ahead] : NoChar;
    }
    bool isExtendedSpace(char32_t c) const;

    void exact(std::string_view text);
    void exactVerbatim(std::size_t begin, std::size_t end);
    void prefilter(std::string_view text);
    void refusePrefilter(const char* why);
    // An item that consumes characters, at most `lineFeeds` of them line feeds.
    void consume(int lineFeeds = ManyLineFeeds);
    void confused(const char* why);

    // Outside classes.
    void escape();
    void literal(char32_t code);
    void blank();
    void uncodable();
    void unitAtom(char32_t unit);
    void setAtom(std::size_t begin, std::size_t end);
    void dot();
    void anchor(char32_t c);
    void brace();
    void assertion(std::size_t length);
    void backreference(std::size_t end, std::optional<int> number, const std::u32string& name);
    void call(std::size_t end);
    void quoted();
    void octalOrBackreference();
    void lineComment();

    // Groups.
    void openGroup();
    void closeGroup();
    void push(GroupKind kind, bool hidden, bool capture);
    void verb();
    void options(std::size_t lettersAt);
    void conditional();
    void callout();
    bool readName(std::size_t from, char32_t terminator, std::u32string& name,
                  std::size_t& end) const;

    // Classes.
    void characterClass();
    std::optional<ClassChar> classChar(bool quoting, std::size_t& setEnd);
    std::optional<std::size_t> posixEnd(std::size_t at) const;
    std::size_t propertyEnd(std::size_t at) const;
    std::string asciiText(std::size_t begin, std::size_t end) const;
    std::optional<unsigned char> byteOf(char32_t code) const;
    std::optional<char32_t> unitOfTyped(char32_t code) const;
    std::optional<unsigned char> pairOf(char32_t byte) const;
    std::string exactUnitBody(char32_t unit) const;
    std::string prefilterUnitBody(char32_t unit) const;
    std::string exactUnitOutside(char32_t unit) const;

    // Numeric escapes ("\x41", "\101", "\cA", "\n"): the unit and where the escape ends; `valid`
    // false when PCRE2 will refuse it.
    struct Numeric {
        char32_t value = 0;
        std::size_t end = 0;
        bool valid = false;
    };
    std::optional<Numeric> numericEscape(std::size_t at, bool inClass) const;
    std::size_t braceEnd(std::size_t at) const;
    bool unitIsValid(char32_t value) const { return m_utf8 ? isScalarValue(value) : value <= 0xFF; }
    bool mayBeOptional(std::size_t after) const;

    // The most line feeds the items so far consume, in each open group and, first, outside
    // them: the most of the alternatives already ended, that of the one going on, and that of its
    // last item (which a quantifier repeats).
    struct LineFeeds {
        int alternativesMost = 0;
        int sequence = 0;
        int last = 0;
    };
    static constexpr int ManyLineFeeds = 1 << 20;
    void takeLineFeeds(int count);
    void repeatLast(int most);
    void nextAlternative();

    // The expression's items outside groups, as the prefilter writes them, for its head and tail.
    struct TopItem {
        std::size_t start = 0;
        // Where its quantifier starts, when it has one; the item runs to the next one's start.
        std::size_t quantifierStart = 0;
        bool quantified = false;
        // One character typed as itself or as an escape.
        bool character = false;
        bool letter = false;
    };
    void noteTopItem(char32_t c, std::size_t before, int unitsBefore);
    void writeHeadAndTail();

    std::u32string_view m_typed;
    bool m_utf8;
    TextDecoder m_decoder;
    const std::uint8_t* m_tables;
    const Captures* m_known;
    Captures m_captures;

    std::size_t m_at = 0;
    // The typed character the current output comes from.
    std::size_t m_token = 0;
    Options m_options;
    std::vector<Group> m_groups;
    // How deep the walk is in groups left out of the prefilter, in lookarounds, in lookbehinds.
    int m_hidden = 0;
    int m_lookaround = 0;
    int m_lookbehind = 0;
    int m_captureCount = 0;
    // What the walk has seen so far: syntax it does not follow, "|" outside every group, a
    // character without bytes that every match needs, "(*ACCEPT)", an item that consumes a
    // character outside lookarounds, an item that may match a zero byte.
    bool m_confused = false;
    bool m_topLevelAlternation = false;
    bool m_mandatoryUncodable = false;
    bool m_accepts = false;
    bool m_consumes = false;
    bool m_zero = false;
    RegexTranslation m_result;
    std::vector<TopItem> m_top;
    // Characters written by unitAtom so far.
    int m_units = 0;
    std::vector<LineFeeds> m_lineFeeds = std::vector<LineFeeds>(1);
    // Whether the field asked for either case: the prefilter's database is compiled so, and an
    // option letter that changes it holds only in the text that follows it.
    bool m_caselessAtStart = false;
};

}  // namespace tarvel::regex
