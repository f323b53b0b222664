#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tarvel {

// The encodings the view reads the region's bytes in. Every one of them writes tab, line feed,
// carriage return and blank as the ASCII bytes, so lines break at the same bytes in all of them.
enum class TextEncoding { Windows1251, Utf8, Koi8R, Ibm866, Latin1 };

// In the order the view's menu lists them.
inline constexpr std::array<TextEncoding, 5> AllTextEncodings = {
    TextEncoding::Windows1251, TextEncoding::Utf8, TextEncoding::Koi8R, TextEncoding::Ibm866,
    TextEncoding::Latin1};

// The encoding's name as the settings store it: "windows-1251", "UTF-8", "KOI8-R", "IBM866",
// "ISO-8859-1".
std::string_view encodingName(TextEncoding encoding);

// The encoding's name as the view's menu shows it: "Windows-1251", "UTF-8", "KOI8-R", "CP866",
// "ISO-8859-1". A literal, so a caller may hand it on as a C string.
const char* encodingMenuName(TextEncoding encoding);

// The encoding a stored name means; nothing for a name that is none of the five.
std::optional<TextEncoding> encodingFromName(std::string_view name);

}  // namespace tarvel
