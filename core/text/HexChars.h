#pragma once

#include "text/TextDecoder.h"

#include <cstddef>
#include <string_view>

namespace tarvel {

// What the characters' part of the hexadecimal view shows for the byte at `pos`: the character
// that starts there in the decoder's encoding when it takes one cell, and a dot for everything
// else (a zero byte, a control character, a byte inside or outside a UTF-8 sequence, a wide or
// zero-width character), so that every byte keeps its one cell.
char32_t hexCellChar(std::string_view bytes, std::size_t pos, const TextDecoder& decoder);

}  // namespace tarvel
