// The core's Unicode tables against the toolkit's own answers, code point by code point: a newer
// Unicode in the toolkit shows here.
#include "text/CaseFolding.h"
#include "text/WordCharacters.h"
#include "text/ZeroWidthCharacters.h"

#include <QChar>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace tarvel {
namespace {

// Asks both for every code point; the first ten that differ are named, then only counted.
template <typename Core, typename Toolkit>
void expectAgreementOnEveryCodePoint(Core core, Toolkit toolkit) {
    int differing = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        const auto ours = core(code);
        const auto theirs = toolkit(code);
        if (ours != theirs && ++differing <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(code) << ": core "
                          << testing::PrintToString(ours) << ", toolkit "
                          << testing::PrintToString(theirs);
        }
    }
    EXPECT_EQ(differing, 0);
}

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

TEST(CaseFolding, PairsAreTheToolkitsOneToOneCasePairsOfEqualLength) {
    expectAgreementOnEveryCodePoint(otherCase, toolkitPartner);
}

TEST(WordCharacters, AreTheToolkitsLettersAndNumbersAndTheUnderscore) {
    expectAgreementOnEveryCodePoint(isWordCharacter, [](char32_t code) {
        return QChar::isLetterOrNumber(code) || code == U'_';
    });
}

TEST(ZeroWidthCharacters, AreTheToolkitsNonspacingAndEnclosingMarksAndInvisibleFormatCharacters) {
    expectAgreementOnEveryCodePoint(isZeroWidthCharacter, [](char32_t code) {
        const QChar::Category category = QChar::category(code);
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
               (category == QChar::Other_Format && !isVisibleFormatCharacter(code));
    });
}

}  // namespace
}  // namespace tarvel
