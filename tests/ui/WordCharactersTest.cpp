// The table of word characters against the toolkit's own classes of letters and numbers, code
// point by code point: a newer Unicode in the toolkit shows here.
#include "text/WordCharacters.h"

#include <QChar>

#include <gtest/gtest.h>

#include <cstdint>

namespace tarvel {
namespace {

TEST(WordCharacters, AreTheToolkitsLettersAndNumbersAndTheUnderscore) {
    int differing = 0;
    for (char32_t code = 0; code <= 0x10FFFF; ++code) {
        const bool expected = QChar::isLetterOrNumber(code) || code == U'_';
        if (isWordCharacter(code) != expected && ++differing <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(code)
                          << (expected ? " is" : " is not") << " a word character";
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace tarvel
