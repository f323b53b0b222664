#include "engine/CaretReadout.h"

#include "engine/UserMessages.h"

#include <cstddef>

namespace tarvel {

namespace {

// A thin space, U+2009, in UTF-8: it parts the groups of digits as a typesetter would, and is
// narrow enough that "10 000 000" still reads as one number.
constexpr char ThinSpace[] = "\xE2\x80\x89";
// " · ", which parts the readout's pieces.
constexpr char Parting[] = " \xC2\xB7 ";
constexpr char HexDigits[] = "0123456789ABCDEF";

// "0x" and the hexadecimal digits of `value`, in upper case, without leading zeros but at least
// `minDigits` of them.
std::string hexText(std::uint64_t value, int minDigits) {
    std::string digits;
    while (value != 0 || static_cast<int>(digits.size()) < minDigits) {
        digits.insert(digits.begin(), HexDigits[value & 0xF]);
        value >>= 4;
    }
    return "0x" + digits;
}

}  // namespace

std::string groupedDecimal(std::int64_t value) {
    const std::string digits = std::to_string(value);
    const std::size_t first = digits.front() == '-' ? 1 : 0;
    std::string grouped = digits.substr(0, first);
    for (std::size_t i = first; i < digits.size(); ++i) {
        if (i > first && (digits.size() - i) % 3 == 0) {
            grouped += ThinSpace;
        }
        grouped += digits[i];
    }
    return grouped;
}

std::string caretReadoutText(const std::optional<CaretPlace>& place) {
    if (!place) {
        return {};
    }
    std::string text = messages::CaretOffsetWord + " " + groupedDecimal(place->offset) + " (" +
                       hexText(static_cast<std::uint64_t>(place->offset), 1) + ")";
    if (place->selectionLength > 0) {
        text += Parting + messages::SelectedWord + " " + groupedDecimal(place->selectionLength);
    }
    if (place->byte) {
        text += Parting + messages::ByteWord + " " + hexText(*place->byte, 2);
    }
    return text;
}

}  // namespace tarvel
