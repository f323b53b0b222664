#pragma once

#include <optional>
#include <string>

namespace tarvel {

// The view's code page, Windows-1251: bytes 0 to 127 are ASCII, 128 to 255 mostly Cyrillic.
char16_t Cp1251ToUnicode(unsigned char byte);

// The Windows-1251 bytes of UTF-16 text, or nothing when a character has no byte there.
std::optional<std::string> UnicodeToCp1251(const std::u16string& text);

}  // namespace tarvel
