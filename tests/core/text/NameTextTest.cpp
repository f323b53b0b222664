// A name's bytes as a text field shows them, and an edit of that text back to bytes: the bytes of
// the characters an edit leaves alone stay as they were, well-formed UTF-8 or not.
#include "text/NameText.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvel {
namespace {

TEST(NameText, EachStrayByteShowsAsOneReplacementCharacter) {
    const struct {
        std::string bytes;
        std::u16string shown;
    } rows[] = {
        {"a.bin", u"a.bin"},
        {"\xd1\x84.bin", u"ф.bin"},
        {"caf\xe9.bin", u"caf\uFFFD.bin"},
        {"\xe2\x82.", u"\uFFFD\uFFFD."},          // a cut sequence: one per byte
        {"\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate written as UTF-8
        {"\xf0\x9f\x98\x80", u"\U0001F600"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(nameText(row.bytes), row.shown) << row.bytes;
    }
}

TEST(NameText, AnEditKeepsTheBytesOfTheCharactersItLeftAlone) {
    const struct {
        const char* what;
        std::string bytes;
        std::u16string edited;
        std::string expected;
    } rows[] = {
        {"nothing changed", "caf\xe9.bin", u"caf\uFFFD.bin", "caf\xe9.bin"},
        {"a character typed at the end", "caf\xe9.bin", u"caf\uFFFD.binx", "caf\xe9.binx"},
        {"and deleted again", "caf\xe9.binx", u"caf\uFFFD.bin", "caf\xe9.bin"},
        {"a character before it replaced", "caf\xe9.bin", u"cAf\uFFFD.bin", "cAf\xe9.bin"},
        {"a character after it deleted", "\xff\xfe.bin", u"\uFFFD\uFFFDbin",
         "\xff\xfe"
         "bin"},
        {"the stray byte itself retyped", "caf\xe9.bin", u"café.bin", "caf\xc3\xa9.bin"},
        {"the stray byte deleted", "caf\xe9.bin", u"caf.bin", "caf.bin"},
        {"a replacement character typed", "a", u"a\uFFFD", "a\xef\xbf\xbd"},
        {"the whole text replaced", "caf\xe9", u"x", "x"},
        {"everything deleted", "caf\xe9", u"", ""},
        {"one half of a pair changed", "\xf0\x9f\x98\x80", u"\U0001F601", "\xf0\x9f\x98\x81"},
        {"a lone surrogate typed", "a", u"a\xD800", "a\xef\xbf\xbd"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(editedNameBytes(row.bytes, row.edited), row.expected) << row.what;
    }
}

}  // namespace
}  // namespace tarvel
