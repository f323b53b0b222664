// The table of zero-width characters against the toolkit's own character categories, code point
// by code point: a newer Unicode in the toolkit shows here.
#include "text/ZeroWidthCharacters.h"

#include <QChar>

#include <gtest/gtest.h>

#include <cstdint>

namespace tarvel {
namespace {

// Format characters that are seen: the soft hyphen (shown as a hyphen) and the signs that span
// the digits after them.
bool isVisibleFormatCharacter(char32_t code) {
    switch (code) {
        case 0x00AD:
        case 0x0600:
        case 0x0601:
        case 0x0602:
        case 0x0603:
        case 0x0604:
        case 0x0605:
        case 0x06DD:
        case 0x070F:
        case 0x0890:
        case 0x0891:
        case 0x08E2:
        case 0x110BD:
        case 0x110CD:
            return true;
        default:
            return false;
    }
}

TEST(ZeroWidthCharacters, AreTheToolkitsNonspacingAndEnclosingMarksAndInvisibleFormatCharacters) {
    int differing = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        const QChar::Category category = QChar::category(code);
        const bool expected = category == QChar::Mark_NonSpacing ||
                              category == QChar::Mark_Enclosing ||
                              (category == QChar::Other_Format && !isVisibleFormatCharacter(code));
        if (isZeroWidthCharacter(code) != expected && ++differing <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(code)
                          << (expected ? " is" : " is not") << " a zero-width character";
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace tarvel
