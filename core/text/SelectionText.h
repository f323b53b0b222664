#pragma once

#include "text/TextDecoder.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvel {

// The characters of the bytes [from, to) of `text` in the decoder's encoding, as UTF-16 for the
// clipboard and screen readers: each line break (LF, CR or CRLF) as one "\n", each byte that
// starts no UTF-8 character as U+FFFD. `to` past the text's end stops at it.
std::u16string selectionText(std::string_view text, const TextDecoder& decoder, std::size_t from,
                             std::size_t to);

}  // namespace tarvel
