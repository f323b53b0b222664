#pragma once

#include "engine/SearchMode.h"
#include "search/SearchPattern.h"
#include "text/TextEncoding.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// What the search field's text asks a search to look for.
struct SearchTarget {
    // The message box that refuses the search; empty when the search may run.
    std::string refusal;
    // What the search looks for; nothing when the text occurs nowhere: a character that the
    // view's encoding cannot write, or a zero character, since the view shows a zero byte as a
    // blank and a typed text is matched against what the view shows.
    std::optional<SearchPattern> pattern;
};

// Reads the field's text as `options` say: as text written in `encoding`, in either case when
// the case flag is off; or as bytes in hexadecimal. An empty text, or hexadecimal text of
// blanks only, is refused as the button refuses an empty field; hexadecimal text that is no
// sequence of bytes is refused with a message of its own.
SearchTarget searchTargetFor(std::u32string_view text, const SearchOptions& options,
                             TextEncoding encoding);

}  // namespace tarvel
