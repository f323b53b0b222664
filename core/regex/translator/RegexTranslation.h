#pragma once

#include "text/TextEncoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// The search field's text read as a PCRE2 expression and written twice: for PCRE2, which decides
// every match, and for Vectorscan, whose prefilter must report at least every place where one of
// those matches ends. The translation keeps the syntax it does not need to touch and rewrites:
//   - characters: in the single-byte encodings every character other than ASCII becomes the
//     "\xHH" of its byte, a range with such an end the list of bytes whose characters lie in it
//     (the code pages do not keep letters in alphabetical order), and a character the encoding
//     cannot write matches nothing (`nowhere` when every match needs it);
//   - case: where the expression is caseless, a letter of a single-byte code page becomes a class
//     of its two bytes, since both engines fold only ASCII there;
//   - blanks: a typed or escaped blank also matches a zero byte, as in the text search ("\x20"
//     matches only the blank);
//   - for Vectorscan only: what its syntax lacks or its older Unicode tables would make narrower
//     becomes something broader (assertions and lookarounds are left out, "\w" or "\p{..}" take
//     every character past ASCII, "\X" any run of characters, a backreference it cannot follow
//     any text), and caseless letters get the partners its tables miss (PrefilterCaseGaps).
// The analysis that goes with it is syntactic and errs on the safe side.
struct RegexTranslation {
    // The expression for PCRE2.
    std::string exact;
    // The typed character that each byte of `exact` comes from, and the typed length after its
    // last, so that PCRE2's error offsets can be told in the characters the user typed.
    std::vector<std::size_t> typedOffsets;
    // The expression for Vectorscan in prefilter mode; empty when the typed one holds something
    // that cannot be approximated (then `prefilterRefusal` says what).
    std::string prefilter;
    std::string prefilterRefusal;
    // Shorter forms of `prefilter` for the scan, empty where they do not apply (the compiled
    // pattern chooses between them by the longest match they leave to PCRE2):
    //   - `prefilterHead` leaves out what the trailing repeats of the expression add beyond their
    //     least count ("[0-9]+" at its end is kept once, "x*" left out): every match of the whole
    //     starts with a match of the head, so each start lies within the head's longest match
    //     before an end that the head reports;
    //   - `prefilterTail` is the run of four or more plain characters (a letter among them) that
    //     ends every match, in an expression without a "|" outside groups: a match ends where its
    //     tail does, so each start lies within the whole expression's longest match before an
    //     end that the tail reports.
    std::string prefilterHead;
    std::string prefilterTail;
    // A character the encoding cannot write stands where every match needs it.
    bool nowhere = false;
    // Nothing in the expression consumes a character outside lookarounds, so that it can only
    // match empty, which never counts.
    bool onlyEmpty = false;
    // Whether a match, or what a lookaround inspects around it, may hold a zero byte.
    bool mayMatchZeroByte = true;
    // How deep lookbehinds nest inside each other: 0 without any.
    int lookbehindNesting = 0;
    // The most line feeds a match can consume, -1 when that is unbounded or unknown: a match that
    // ends at a place then starts after the line feed that many and one more before it.
    int lineFeedsAtMost = -1;
};

// Translates `typed` for a search of bytes in `encoding`, in either case when `caseless`.
RegexTranslation translateRegex(std::u32string_view typed, TextEncoding encoding, bool caseless);

}  // namespace tarvel
