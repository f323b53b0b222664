// The characters' part of the hexadecimal view: one cell a byte, a dot where no character of one
// cell starts.
#include "text/HexChars.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvel {
namespace {

std::u32string cellsOf(std::string_view bytes, TextEncoding encoding) {
    const TextDecoder decoder(encoding);
    std::u32string cells;
    for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
        cells += hexCellChar(bytes, pos, decoder);
    }
    return cells;
}

TEST(HexChars, OneCellEachByteWithDotsForTheRest) {
    using std::string_literals::operator""s;
    EXPECT_EQ(cellsOf("MZ\x90\x00\t\x7F z"s, TextEncoding::Latin1), U"MZ.... z");
    EXPECT_EQ(cellsOf("\xC4\xCE\xCC"s, TextEncoding::Windows1251), U"ДОМ");
    EXPECT_EQ(cellsOf("\xE4\xEF\xED"s, TextEncoding::Koi8R), U"ДОМ");
    // UTF-8: a character at its first byte, a dot in its other cells; a stray byte, a wide
    // character and a combining mark as dots.
    EXPECT_EQ(cellsOf("\xD0\x94om"s, TextEncoding::Utf8), U"Д.om");
    EXPECT_EQ(cellsOf("\x94\xFF"s, TextEncoding::Utf8), U"..");
    EXPECT_EQ(cellsOf("\xE4\xB8\xAD"s, TextEncoding::Utf8), U"...");
    EXPECT_EQ(cellsOf("e\xCC\x81"s, TextEncoding::Utf8), U"e..");
    EXPECT_EQ(cellsOf("\xC2\x85"s, TextEncoding::Utf8), U"..") << "a C1 control";
}

}  // namespace
}  // namespace tarvel
