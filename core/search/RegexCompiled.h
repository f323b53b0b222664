#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <hs/hs.h>
#include <pcre2.h>

#include "search/RegexPattern.h"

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

    // The expression as PCRE2 runs it (JIT-compiled where it can be), with PCRE2_USE_OFFSET_LIMIT
    // so that an unanchored match can be kept from starting past an offset.
    pcre2_code* code = nullptr;
    // The same expression for Vectorscan's streaming mode in prefilter form: it reports the end of
    // every match PCRE2 could find, and perhaps more. Null when Vectorscan could not take it: every
    // offset is then a place where a match may end.
    hs_database_t* database = nullptr;
    // The longest a match can be, in bytes, at most RegexMatchLimit: a match that ends at `e`
    // starts at or after `e - maxWidth`.
    std::int64_t maxWidth = RegexMatchLimit;
    // Bytes before a start that can decide whether a match starts there (a look-behind, "\b",
    // "^"): at least one character.
    std::int64_t context = 4;
    // Whether a match may hold a zero byte; when it cannot, holes are skipped and no match spans
    // one.
    bool mayMatchZeroByte = true;
    // Whether the expression reads UTF-8 characters rather than single bytes.
    bool utf8 = false;
};

// The Vectorscan flags `database` is compiled with, apart from HS_FLAG_ALLOWEMPTY, which it gets
// when the prefilter may match empty.
unsigned prefilterFlags(bool utf8, bool caseless);

}  // namespace tarvel
