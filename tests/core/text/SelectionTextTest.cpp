// The characters a copy takes from a selection. The table rows are markup: a text with `[...]`
// around the selected bytes, and the characters a copy gives.
#include "text/SelectionText.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvel {
namespace {

using E = TextEncoding;

TEST(SelectionText, DecodesTheMarkedSelections) {
    const struct {
        E encoding;
        std::string text;
        std::u16string copied;
    } cases[] = {
        {E::Windows1251, "a[bc]d", u"bc"},
        {E::Windows1251, "[]abc", u""},
        // Every line break, of whichever kind, is copied as one "\n".
        {E::Windows1251, "[a\r\nb\rc\nd\n\re]", u"a\nb\nc\nd\n\ne"},
        {E::Windows1251, "a[\r]\nb", u"\n"},
        {E::Windows1251, "a\r[\nb]", u"\nb"},
        {E::Windows1251, "[\t\x01]", u"\t\x01"},
        {E::Windows1251, "[\xCF\xF0\xE8\xE2\xE5\xF2 \xB8\x98]", u"Привет ё\u0098"},
        {E::Koi8R, "[\xF0\xD2\xC9\xD7\xC5\xD4 \xA3]", u"Привет ё"},
        {E::Ibm866, "[\x8F\xE0\xA8\xA2\xA5\xE2]", u"Привет"},
        {E::Latin1, "[caf\xE9 \x80]", u"café \x80"},
        {E::Utf8, "[\xD0\x9F\xD1\x80\xD0\xB8]", u"При"},
        // Outside the basic plane a character is two UTF-16 units.
        {E::Utf8, "a[\xF0\x9F\x98\x80]b", u"\U0001F600"},
        {E::Utf8, "[\xE4\xB8\xAD!]", u"中!"},
        // A combining mark is copied with its character.
        {E::Utf8, "\xD0\xB7[\xD0\xB0\xCC\x81]", u"а\u0301"},
        // Each byte that starts no character is one replacement character.
        {E::Utf8, "[\xFF\xD0z\xE4\xB8]", u"\uFFFD\uFFFDz\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t from = c.text.find('[');
        const std::size_t to = c.text.find(']') - 1;
        std::string bytes = c.text;
        bytes.erase(to + 1, 1);
        bytes.erase(from, 1);
        EXPECT_EQ(selectionText(bytes, TextDecoder(c.encoding), from, to), c.copied);
    }
}

TEST(SelectionText, StopsAtTheTextsEnd) {
    const TextDecoder decoder(E::Utf8);
    EXPECT_EQ(selectionText("ab\xD0\x96", decoder, 1, 99), u"bЖ");
    EXPECT_EQ(selectionText("ab", decoder, 5, 9), u"");
    EXPECT_EQ(selectionText("ab", decoder, 2, 1), u"");
}

}  // namespace
}  // namespace tarvel
