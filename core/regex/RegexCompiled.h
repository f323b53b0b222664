#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <hs/hs.h>
#include <pcre2.h>

#include "regex/RegexPattern.h"

#include <cstdint>

namespace tarvel {

// What a compiled expression holds, seen only by the searches. PCRE2 defines where a match starts;
// Vectorscan, a superset of it, finds at memory speed where matches may end, so that PCRE2 only
// looks near them.
class RegexPattern::Compiled {
public:
    Compiled() = default;
    ~Compiled();
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;

    // The expression as PCRE2 runs it (JIT-compiled where it can be: complete and partial-hard),
    // with PCRE2_USE_OFFSET_LIMIT so that an unanchored match can be kept from starting past an
    // offset, PCRE2_NO_DOTSTAR_ANCHOR so that it tries every offset, PCRE2_MULTILINE, line feed as
    // the only newline, and in UTF-8 PCRE2_UTF, PCRE2_UCP and PCRE2_MATCH_INVALID_UTF (a byte that
    // starts no character is matched by nothing). In the single-byte encodings its character tables
    // fold the code page's letters (so that a caseless backreference matches "Дом" to "дом"); "\w",
    // "\d", "\s" and "" keep to ASCII there. After "\K", or started inside a UTF-8 character, the
    // match it reports may start after the offset it was started at.
    pcre2_code* code = nullptr;
    // The expression in prefilter form for Vectorscan's streaming mode (HS_MODE_STREAM, flags
    // from prefilterFlags): over any bytes, UTF-8 or not, it reports the end (the offset after
    // the last byte) of every match PCRE2 can find, and perhaps more; an expression that may
    // match empty reports empty matches too, at every offset. Null when Vectorscan cannot take
    // the expression ("\C" in UTF-8, "(*ACCEPT)", a verb that changes line breaks, a counted
    // repeat too large for it): every offset is then a place where a match may end.
    hs_database_t* database = nullptr;
    // The longest a match can be, in bytes, at most RegexMatchLimit: every byte PCRE2 consumes
    // for a match that ends at `e`, from where it started (before a "\K") to `e`, lies at or
    // after `e - maxWidth`. Lookarounds may inspect bytes beyond that (see `context`; ahead, the
    // subject that follows). RegexMatchLimit when unbounded or unknown.
    std::int64_t maxWidth = RegexMatchLimit;
    // Bytes before a start that can decide whether a match starts there: the longest lookbehind
    // once for each level lookbehinds nest, and one character more (for "", "^"), four bytes a
    // character in UTF-8. At least one byte (single-byte encodings) or four (UTF-8).
    std::int64_t context = 4;
    // The most line feeds a match can consume, -1 when unbounded or unknown: every byte a match
    // consumes before an end the prefilter reports lies after the line feed that many and one
    // more before that end.
    int lineFeedsAtMost = -1;
    // Whether a match, or a byte a lookaround inspects, may be a zero byte; when it cannot, holes
    // are skipped and no match spans one. Found from the syntax, on the safe side.
    bool mayMatchZeroByte = true;
    // Whether the expression reads UTF-8 characters rather than single bytes.
    bool utf8 = false;
};

// The Vectorscan flags `database` is compiled with, apart from HS_FLAG_ALLOWEMPTY, which it gets
// when the prefilter may match empty.
unsigned prefilterFlags(bool utf8, bool caseless);

}  // namespace tarvel
