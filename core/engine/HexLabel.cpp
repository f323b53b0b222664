/*
 * Picks one of three print formats by the value's range, so that small negative numbers stay at
 * eight digits.
 */
#include "engine/HexLabel.h"

#include <cstdio>
#include <limits>

namespace tarvel {

std::string hexLabelText(std::int64_t value) {
    char digits[24];
    constexpr auto int32Min = std::numeric_limits<std::int32_t>::min();
    constexpr auto int32Max = std::numeric_limits<std::int32_t>::max();
    // -1 prints as FFFFFFFF here; 4294967295 lies above int32Max and prints the same eight digits
    // through the next branch.
    if (value >= int32Min && value <= int32Max) {
        std::snprintf(digits, sizeof digits, "%08X",
                      static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    } else if (value > 0) {
        std::snprintf(digits, sizeof digits, "%llX", static_cast<unsigned long long>(value));
    } else {
        std::snprintf(digits, sizeof digits, "%016llX",
                      static_cast<unsigned long long>(static_cast<std::uint64_t>(value)));
    }
    return std::string("(Hex : ") + digits + ")";
}

}  // namespace tarvel
