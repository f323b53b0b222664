#pragma once

#include "text/TextEncoding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarvel {

// The longest match a regular expression may have; what could only match longer is not found.
inline constexpr std::int64_t RegexMatchLimit = 10'000'000;

// A regular expression compiled for the search of the regular-expression mode (PCRE2's syntax).
// Its characters are those of the view's encoding: in UTF-8 a class or "." takes whole
// characters, in the single-byte encodings each byte is one character, a range such as "[а-я]"
// takes the characters between its ends, and in either case a letter of the code page matches
// its other case. A typed blank also matches a zero byte, as in the text search ("\x20" only a
// blank). "^" and "$" are line starts and ends. Immutable once compiled, so that the two
// stretches of a split search share it.
class RegexPattern {
public:
    class Compiled;

    explicit RegexPattern(std::unique_ptr<Compiled> compiled);
    ~RegexPattern();
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;

    const Compiled& compiled() const { return *m_compiled; }

private:
    std::unique_ptr<Compiled> m_compiled;
};

// What compiling the search field's text gave: the pattern, or why there is none. (What the
// pattern holds of PCRE2 and Vectorscan, its compiled forms, is RegexPattern::Compiled.)
struct RegexCompileOutcome {
    // Null when the pattern was refused (then `error` says why, in PCRE2's words, with the offset
    // in the characters typed: "missing closing parenthesis at offset 5") or when it is found
    // nowhere: every match needs a character the encoding cannot write, or it can only match
    // empty ("\b", "^"), which never counts.
    std::shared_ptr<const RegexPattern> pattern;
    std::string error;
};

// Compiles `text` as written in the search field for a search of bytes in `encoding`, in either
// case when `matchCase` is false.
RegexCompileOutcome compileRegex(std::u32string_view text, TextEncoding encoding, bool matchCase);

}  // namespace tarvel
