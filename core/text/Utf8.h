#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// Length (1 to 4) of the well-formed UTF-8 sequence that starts at `p`, with `available` bytes
// readable from there, and its code point in `code`; 0 when the byte at `p` starts none (a stray
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF, a cut sequence).
std::size_t utf8SequenceAt(const unsigned char* p, std::size_t available, char32_t& code);

// Wide East Asian characters (ideographs, kana, hangul, full-width forms, most emoji), which take
// two cells of a fixed-pitch grid.
bool isWideCharacter(char32_t code);

void appendUtf8(std::string& out, char32_t code);
// The same as UTF-16, the toolkit's text: a surrogate pair past U+FFFF.
void appendUtf16(std::u16string& out, char32_t code);

// The code points of well-formed UTF-8 text; nothing when it is not well-formed.
std::optional<std::u32string> decodeUtf8(std::string_view text);

}  // namespace tarvel
