// The word a double click selects. The table rows are markup: a text with `|` where the click
// lands and `[...]` around the word it selects (`[]` for an empty selection at the click).
#include "text/WordCharacters.h"
#include "text/WordSelection.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvel {
namespace {

using E = TextEncoding;

TEST(WordSelection, SelectsTheMarkedWords) {
    const struct {
        E encoding;
        std::string text;
    } cases[] = {
        {E::Windows1251, "say [he|llo] there"},
        {E::Windows1251, "say [|hello] there"},
        {E::Windows1251, "say [hello|] there"},
        {E::Windows1251, "[|abc]"},
        {E::Windows1251, "[abc|]"},
        {E::Windows1251, "[snake_case_42|]."},
        {E::Windows1251, "a [|]  b"},
        {E::Windows1251, "a.[|].b"},
        {E::Windows1251, "[|]"},
        // A word ends at its line, whichever break ends it.
        {E::Windows1251, "one\r\n[tw|o]\r\nthree"},
        {E::Windows1251, "one\r[|two]\rthree"},
        {E::Windows1251, "[one|]\ntwo"},
        {E::Windows1251, "a\t[|b]\tc"},
        // Letters of every script, in every encoding.
        {E::Windows1251, "\xEF\xF0\xE8 [\xE2\xE5|\xF2] \xEC\xE8\xF0"},
        {E::Koi8R, "[\xF0\xD2\xC9\xD7|\xC5\xD4]!"},
        {E::Ibm866, "([\x8F\xE0\xA8|\xA2\xA5\xE2])"},
        {E::Utf8, "\xD1\x81 [\xD0\x9F\xD1\x80|\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82] x"},
        {E::Utf8, "[\xE4\xB8\xAD|\xE6\x96\x87]\xE3\x80\x82"},
        {E::Utf8, "[caf\xC3\xA9|] au"},
        {E::Utf8, "x [\xD9\xA3|\xD9\xA4]"},
        // A combining mark is part of its letter's word.
        {E::Utf8, "! [\xD0\xB7|\xD0\xB0\xCC\x81\xD0\xBC\xD0\xBE\xD0\xBA] !"},
        // A byte that starts no character is no letter.
        {E::Utf8,
         "[ab|]\xFF"
         "cd"},
        {E::Utf8, "ab\xD0[|cd]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string bytes;
        std::size_t click = 0;
        ByteSpan expected;
        for (const char ch : c.text) {
            switch (ch) {
                case '|':
                    click = bytes.size();
                    break;
                case '[':
                    expected.from = bytes.size();
                    break;
                case ']':
                    expected.to = bytes.size();
                    break;
                default:
                    bytes += ch;
            }
        }
        TextLayout layout;
        layout.setEncoding(c.encoding);
        layout.setText(bytes);
        EXPECT_EQ(wordAt(layout, click), expected);
    }
}

TEST(WordSelection, WordCharactersAreLettersNumbersAndTheUnderscore) {
    for (const char32_t code : {U'a', U'Z', U'0', U'_', U'Ж', U'ё', U'中', U'é', U'٣', U'²', U'Ⅻ',
                                char32_t{0x1D400}, char32_t{0x20000}}) {
        EXPECT_TRUE(isWordCharacter(code)) << static_cast<std::uint32_t>(code);
    }
    for (const char32_t code :
         {U' ', U'\t', U'-', U'.', U'$', U'«', U'—', U'\u00A0', U'。', char32_t{0xFFFD},
          char32_t{0xD800}, char32_t{0x10FFFF}, char32_t{0x110000}, char32_t{0}}) {
        EXPECT_FALSE(isWordCharacter(code)) << static_cast<std::uint32_t>(code);
    }
}

}  // namespace
}  // namespace tarvel
