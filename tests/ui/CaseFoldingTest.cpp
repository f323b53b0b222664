// The core's table of case pairs against the toolkit's case mappings, code point by code point:
// a newer Unicode in the toolkit shows here.
#include "text/CaseFolding.h"

#include <QChar>

#include <gtest/gtest.h>

#include <cstdint>

namespace tarvel {
namespace {

std::size_t utf8Length(char32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

// The one other case of `code`, when each of the two is the other's only case and both take
// the same number of bytes in UTF-8.
std::optional<char32_t> toolkitPartner(char32_t code) {
    const char32_t lower = QChar::toLower(code);
    const char32_t upper = QChar::toUpper(code);
    const char32_t title = QChar::toTitleCase(code);
    char32_t other = 0;
    if (lower == code && upper != code && title == upper) {
        other = upper;
        if (QChar::toLower(other) != code || QChar::toUpper(other) != other ||
            QChar::toTitleCase(other) != other) {
            return std::nullopt;
        }
    } else if (upper == code && title == code && lower != code) {
        other = lower;
        if (QChar::toUpper(other) != code || QChar::toLower(other) != other ||
            QChar::toTitleCase(other) != code) {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    if (utf8Length(code) != utf8Length(other)) {
        return std::nullopt;
    }
    return other;
}

TEST(CaseFolding, PairsAreTheToolkitsOneToOneCasePairsOfEqualLength) {
    int differing = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        const auto expected = toolkitPartner(code);
        if (otherCase(code) != expected && ++differing <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(code) << ": core "
                          << (otherCase(code) ? static_cast<std::uint32_t>(*otherCase(code)) : 0)
                          << ", toolkit " << (expected ? static_cast<std::uint32_t>(*expected) : 0);
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace tarvel
