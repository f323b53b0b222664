#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarvel {

// Where the caret stands in the open file.
struct CaretPlace {
    // The file's offset of the byte the caret stands before: the first byte of its character.
    std::int64_t offset = 0;
    // How many bytes of the file the selection holds; 0 without one.
    std::int64_t selectionLength = 0;
    // The value of that byte; nothing when the caret stands after the region's last byte.
    std::optional<std::uint8_t> byte;

    bool operator==(const CaretPlace&) const = default;
};

// The readout at the status bar's right end: "Смещение 4 660 (0x1234) · выделено 16 · байт 0x4D".
// The offset in decimal, its digits in groups of three parted by thin spaces (U+2009), and in
// hexadecimal; the selection's length, grouped the same way, only when there is a selection; the
// byte in two hexadecimal digits only when there is one. Empty when no file is shown.
std::string caretReadoutText(const std::optional<CaretPlace>& place);

// `value` in decimal with its digits in groups of three parted by thin spaces: "4 660".
std::string groupedDecimal(std::int64_t value);

}  // namespace tarvel
