#pragma once

#include "engine/SearchMode.h"
#include "regex/RegexPattern.h"
#include "search/SearchPattern.h"
#include "text/TextEncoding.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// What the search field's text asks a search to look for.
struct SearchTarget {
    // The message box that refuses the search; empty when the search may run.
    std::string refusal;
    // Why, in a few words for the status bar beside the box: a regular expression's error.
    std::string reason;
    // What the text and bytes modes look for; nothing when the text occurs nowhere: a character
    // that the view's encoding cannot write, or a zero character, since the view shows a zero
    // byte as a blank and a typed text is matched against what the view shows.
    std::optional<SearchPattern> pattern;
    // What the regular-expression mode looks for; null when the expression can match nothing in
    // the view's encoding (a character it cannot write).
    std::shared_ptr<const RegexPattern> regex;

    // The search may run, yet finds nothing wherever it looks.
    bool occursNowhere() const { return !pattern && !regex; }
};

// Reads the field's text as `options` say: as text written in `encoding`, in either case when
// the case flag is off; as bytes in hexadecimal; or as a regular expression over bytes in
// `encoding`, in either case when the flag is off. An empty text, or hexadecimal text of blanks
// only, is refused as the button refuses an empty field; hexadecimal text that is no sequence of
// bytes, and an expression that does not compile (with its reason), with messages of their own.
SearchTarget searchTargetFor(std::u32string_view text, const SearchOptions& options,
                             TextEncoding encoding);

}  // namespace tarvel
