#pragma once

#include "text/TextEncoding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarvel {

// The longest match a regular expression may have; what could only match longer is not found.
inline constexpr std::int64_t RegexMatchLimit = 10'000'000;

// A regular expression compiled for the search of the regular-expression mode. Its characters are
// those of the view's encoding: in UTF-8 a class or "." takes whole characters, in the single-byte
// encodings each byte is one character. A literal blank also matches a zero byte, as in the text
// search. Immutable once compiled, so that the two stretches of a split search share it.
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

// What compiling the search field's text gave.
struct CompiledRegex {
    // Null when the pattern was refused (then `error` says why, in the engine's words) or when it
    // can match nothing in the encoding (a character the encoding cannot write).
    std::shared_ptr<const RegexPattern> pattern;
    std::string error;
};

// Compiles `text` as written in the search field for a search of bytes in `encoding`, in either
// case when `matchCase` is false.
CompiledRegex compileRegex(std::u32string_view text, TextEncoding encoding, bool matchCase);

}  // namespace tarvel
