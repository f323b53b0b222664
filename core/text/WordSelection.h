#pragma once

#include "text/TextLayout.h"

#include <cstddef>

namespace tarvel {

// Bytes [from, to) of a text.
struct ByteSpan {
    std::size_t from = 0;
    std::size_t to = 0;
    bool operator==(const ByteSpan&) const = default;
};

// The word that a double click at `at` (a character start) selects: the run of word characters
// (see isWordCharacter) on both sides of it, within its line. Between two words, or on a blank,
// it is empty, at `at`.
ByteSpan wordAt(const TextLayout& layout, std::size_t at);

}  // namespace tarvel
