#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// The text forms of the settings store, read leniently: what cannot be read gives the reader's
// default instead of an error.

// `text` without characters of code 0 to 32 at either end.
std::string trimControlChars(std::string_view text);

// A decimal integer as the store writes it: an optional minus sign and digits, no blanks and no
// grouping, within the 32-bit range. Nothing for any other text.
std::optional<int> parseDecimalInteger(std::string_view text);

// Four integers: the first four words of `text`, split at blanks and commas. A word that is
// missing or is no decimal integer gives the default in its place.
std::array<int, 4> parseFourIntegers(std::string_view text, const std::array<int, 4>& defaults);

// A stored field value: an optional sign, digits with an optional "." and fraction (whatever the
// user's locale), an optional exponent. Nothing for any other text ("1,000", "0x10", "inf", "").
// A number too large for a long double reads as an infinity of its sign, one too small as zero,
// so that the field's range decides what becomes of it.
std::optional<long double> parseStoredNumber(std::string_view text);

}  // namespace tarvel
