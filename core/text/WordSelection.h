#pragma once

#include "text/ByteSpan.h"
#include "text/TextLayout.h"

#include <cstddef>

namespace tarvel {

// The word that a double click at `at` (a character start) selects: the run of word characters
// (see isWordCharacter) on both sides of it, within its line. Between two words, or on a blank,
// it is empty, at `at`.
ByteSpan wordAt(const TextLayout& layout, std::size_t at);

}  // namespace tarvel
