#pragma once

#include <string>
#include <string_view>

namespace tarvel {

// A name is bytes; a text field shows it as UTF-16. Each well-formed UTF-8 sequence shows as its
// character and each byte outside one as its own U+FFFD, so every character on screen stands for
// a known stretch of the bytes.
std::u16string nameText(std::string_view bytes);

// The bytes of `bytes` after the user changed the text it showed (nameText(bytes)) into `edited`.
// The characters before and after the changed stretch keep their own bytes, and only the typed
// characters are written as UTF-8: a name that is not well-formed survives edits of its other
// characters, and an edit taken back gives the same bytes again.
std::string editedNameBytes(std::string_view bytes, std::u16string_view edited);

}  // namespace tarvel
