// The five encodings: bytes to characters with their cells, back from a character's end, and
// text to bytes for the search.
#include "text/TextDecoder.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvel {
namespace {

using E = TextEncoding;

// Decodes `bytes` character by character: the characters as UTF-8 and the cells of each as a
// digit, so that a row of the table reads as what the view shows.
struct Decoded {
    std::string chars;
    std::string cells;
    std::vector<std::size_t> starts;
};

Decoded decodeAll(const TextDecoder& decoder, std::string_view bytes) {
    Decoded out;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const DecodedChar c = decoder.decode(bytes, pos);
        appendUtf8(out.chars, c.code);
        for (std::size_t mark = pos + c.bytes - c.marks; mark < pos + c.bytes;) {
            const DecodedChar joined = decoder.codePointAt(bytes, mark);
            appendUtf8(out.chars, joined.code);
            mark += joined.bytes;
        }
        out.cells += static_cast<char>('0' + c.cells);
        out.starts.push_back(pos);
        pos += c.bytes;
    }
    return out;
}

TEST(TextDecoder, DecodesEachEncodingIntoCharactersAndCells) {
    const struct {
        E encoding;
        const char* bytes;
        const char* chars;
        const char* cells;
    } rows[] = {
        {E::Windows1251, "\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xB9", "Привет, Ё№", "1111111111"},
        {E::Windows1251, "\x98\x01\x7F\t", "\u0098\u0001\u007F\t", "1111"},
        {E::Koi8R, "\xF0\xD2\xC9\xD7\xC5\xD4 \xB3\xA3", "Привет Ёё", "111111111"},
        {E::Koi8R, "\x80\x9A", "─\u00A0", "11"},
        {E::Ibm866, "\x8F\xE0\xA8\xA2\xA5\xE2 \xF0\xF1", "Привет Ёё", "111111111"},
        {E::Ibm866, "\xB0\xFC\xFF", "░№\u00A0", "111"},
        {E::Latin1, "caf\xE9 \xA9\xFF\x85", "café ©ÿ\u0085", "11111111"},
        {E::Utf8, "\xD0\x9F\xD1\x80\xD0\xB8 ok", "При ok", "111111"},
        {E::Utf8,
         "a\xE4\xB8\xAD"
         "b\xF0\x9F\x98\x80",
         "a中b😀", "1212"},
        {E::Utf8, "\xE2\x82\xAC\xE2\x80\x94", "€—", "11"},
        // Every byte that starts no well-formed sequence is one replacement character.
        {E::Utf8,
         "\x80"
         "a\xC3",
         "\uFFFDa\uFFFD", "111"},
        {E::Utf8, "\xC3\x28\xE2\x82z", "\uFFFD(\uFFFD\uFFFDz", "11111"},
        {E::Utf8, "\xC0\xAF\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", "11111"},
        {E::Utf8, "\xF4\x90\x80\x80\xF8", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", "11111"},
        {E::Utf8, "\xC3\xA9\xA9\x01\r\n", "é\uFFFD\u0001\r\n", "11111"},
        // A zero-width character joins the character before it: one character, its cells.
        {E::Utf8, "\xD0\xB7\xD0\xB0\xCC\x81\xD0\xBC\xD0\xBE\xD0\xBA", "за\u0301мок", "11111"},
        {E::Utf8, "e\xCC\x81\xCC\xA3!", "e\u0301\u0323!", "11"},
        {E::Utf8, "\xE4\xB8\xAD\xCC\x81\xFF\xD2\x83", "中\u0301\uFFFD\u0483", "21"},
        {E::Utf8, "a\xE2\x80\x8D\xF0\x9F\x98\x80\xEF\xB8\x8F", "a\u200D😀\uFE0F", "12"},
        {E::Utf8, "\t\xCC\x81x", "\t\u0301x", "11"},
        // With nothing before it on its line it is a character of one cell.
        {E::Utf8,
         "\xCC\x81\xCC\x81"
         "a\n\xE2\x80\x8B"
         "b",
         "\u0301\u0301a\n\u200Bb", "11111"},
        {E::Utf8, "\r\xEF\xBB\xBF\r\n\xCD\xA3", "\r\uFEFF\r\n\u0363", "11111"},
        // Visible: the soft hyphen, a sign spanning the digits after it, a spacing mark.
        {E::Utf8,
         "a\xC2\xAD\xD8\x80"
         "1\xE0\xA4\x95\xE0\xA4\xBE",
         "a\u00AD\u06001\u0915\u093E", "111111"},
        // Single-byte encodings have no combining marks.
        {E::Windows1251, "a\xCC\x81", "aМ\u0403", "111"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(encodingName(row.encoding));
        SCOPED_TRACE(row.chars);
        const TextDecoder decoder(row.encoding);
        const Decoded got = decodeAll(decoder, row.bytes);
        EXPECT_EQ(got.chars, row.chars);
        EXPECT_EQ(got.cells, row.cells);
        // Stepping back from each character's end finds its start, as the caret does, and so
        // does every byte of the character.
        std::size_t end = std::string_view(row.bytes).size();
        for (auto it = got.starts.rbegin(); it != got.starts.rend(); ++it) {
            EXPECT_EQ(decoder.previousStart(row.bytes, end), *it) << "before " << end;
            for (std::size_t inside = *it; inside < end; ++inside) {
                EXPECT_EQ(decoder.characterStart(row.bytes, inside), *it) << "at " << inside;
            }
            end = *it;
        }
    }
}

TEST(TextDecoder, EncodesTheSearchTextOrFindsItUnwritable) {
    const struct {
        E encoding;
        const char* text;
        std::optional<std::string> bytes;
    } rows[] = {
        {E::Windows1251, "Ая z", "\xC0\xFF z"},
        {E::Windows1251, "中", std::nullopt},
        {E::Koi8R, "Привет", "\xF0\xD2\xC9\xD7\xC5\xD4"},
        {E::Koi8R, "€", std::nullopt},
        {E::Ibm866, "Привет", "\x8F\xE0\xA8\xA2\xA5\xE2"},
        {E::Ibm866, "é", std::nullopt},
        {E::Latin1, "café", "caf\xE9"},
        {E::Latin1, "Ж", std::nullopt},
        {E::Utf8, "Жё 中", "\xD0\x96\xD1\x91 \xE4\xB8\xAD"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(encodingName(row.encoding));
        SCOPED_TRACE(row.text);
        EXPECT_EQ(TextDecoder(row.encoding).encode(*decodeUtf8(row.text)), row.bytes);
    }
}

TEST(TextDecoder, EverySingleByteEncodingWritesBackEachByteItReads) {
    for (const E encoding : AllTextEncodings) {
        if (encoding == E::Utf8) {
            continue;
        }
        const TextDecoder decoder(encoding);
        for (int b = 1; b < 256; ++b) {
            const std::u32string one(1, decoder.byteChar(static_cast<unsigned char>(b)));
            EXPECT_EQ(decoder.encode(one), std::string(1, static_cast<char>(b)))
                << encodingName(encoding) << " byte " << b;
        }
    }
}

TEST(TextEncoding, SettingsNamesReadBackAndUnknownNamesAreNone) {
    for (const E encoding : AllTextEncodings) {
        EXPECT_EQ(encodingFromName(encodingName(encoding)), encoding);
    }
    EXPECT_EQ(encodingName(E::Windows1251), "windows-1251");
    EXPECT_EQ(encodingName(E::Utf8), "UTF-8");
    EXPECT_EQ(encodingName(E::Koi8R), "KOI8-R");
    EXPECT_EQ(encodingName(E::Ibm866), "IBM866");
    EXPECT_EQ(encodingName(E::Latin1), "ISO-8859-1");
    for (const char* unknown : {"", "utf8", "CP1251", "UTF-16"}) {
        EXPECT_EQ(encodingFromName(unknown), std::nullopt) << unknown;
    }
}

}  // namespace
}  // namespace tarvel
