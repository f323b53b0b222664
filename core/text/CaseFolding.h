#pragma once

#include <optional>

namespace tarvel {

// The other case of a letter that has exactly one, both ways (a -> A and A -> a), when both are
// written with the same number of bytes in UTF-8; nothing for every other character. Letters
// with more than one partner (the Turkish dotless i, the final sigma, title-case digraphs) and
// pairs whose UTF-8 lengths differ (the Kelvin sign and K) keep only themselves, so that a
// search in either case can compare byte strings of one length at every place.
std::optional<char32_t> otherCase(char32_t code);

}  // namespace tarvel
