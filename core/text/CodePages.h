#pragma once

#include "text/TextEncoding.h"

#include <array>

namespace tarvel {

// The characters of bytes 128 to 255 in a single-byte encoding (bytes 0 to 127 are ASCII in all
// of them). Not for UTF-8.
const std::array<char16_t, 128>& highHalfOf(TextEncoding encoding);

}  // namespace tarvel
