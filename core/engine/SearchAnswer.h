#pragma once

#include "engine/RangeFields.h"

#include <cstdint>

namespace tarvel {

// What a search's scan answered, read once for every step and the count.
struct SearchAnswer {
    enum class Kind {
        // An occurrence (`hit`), or for a count, the count made.
        Found,
        // No occurrence; for a count, a read that failed.
        Nothing,
        // The regular-expression search gave an expression up: its backtracking would not end in
        // any time worth waiting.
        GaveUp,
        // The user cancelled the scan.
        Cancelled,
    };
    Kind kind = Kind::Nothing;
    // Where the occurrence starts; its length where the search tells it, else 0.
    FileRange hit;
};

// Reads what a search or a count returned: a place at or after 0, or one of the searches' negative
// signals.
SearchAnswer readSearchResult(std::int64_t result);

}  // namespace tarvel
