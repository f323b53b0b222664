#pragma once

#include "text/TextEncoding.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// One character of the text: its code point, how many bytes it spans and how many cells of the
// fixed-pitch grid it takes (tabs and line breaks count one here; the layout spreads tabs). The
// zero-width characters that follow it (combining marks, joiners) belong to it: they are the last
// `marks` of its bytes, take no cell and are drawn over it.
struct DecodedChar {
    char32_t code = 0;
    std::uint32_t bytes = 1;
    std::uint32_t cells = 1;
    std::uint32_t marks = 0;
};

// Maps the bytes of the view's text to characters in one encoding. In the single-byte encodings
// every byte is one character of one cell. In UTF-8 a well-formed sequence is one character of
// one cell, or two for a wide East Asian character, and every byte that starts no well-formed
// sequence is a character of its own, shown as the replacement character U+FFFD. A zero-width
// character joins the character before it, unless a line break or the text's start is before it;
// then it is a character of one cell.
class TextDecoder {
public:
    static constexpr char32_t Replacement = 0xFFFD;

    explicit TextDecoder(TextEncoding encoding = TextEncoding::Windows1251);

    TextEncoding encoding() const { return m_encoding; }
    bool isUtf8() const { return m_encoding == TextEncoding::Utf8; }

    // The character that starts at `pos`, which must lie inside `text`.
    DecodedChar decode(std::string_view text, std::size_t pos) const;
    // One code point at `pos` alone, without the zero-width characters after it: what a copy
    // takes and the view draws of a character, one by one.
    DecodedChar codePointAt(std::string_view text, std::size_t pos) const;
    // Start of the character that ends at `pos` (0 < pos <= text.size(), pos a character start).
    std::size_t previousStart(std::string_view text, std::size_t pos) const;
    // Start of the character that holds the byte at `pos`; `pos` itself at the text's end.
    std::size_t characterStart(std::string_view text, std::size_t pos) const;
    // The character of one byte in a single-byte encoding.
    char16_t byteChar(unsigned char byte) const {
        return byte < 128 ? static_cast<char16_t>(byte) : (*m_highHalf)[byte - 128];
    }

    // The text's bytes in this encoding, or nothing when a character has no bytes in it.
    std::optional<std::string> encode(std::u32string_view text) const;

private:
    std::size_t codePointBefore(std::string_view text, std::size_t pos) const;

    TextEncoding m_encoding;
    const std::array<char16_t, 128>* m_highHalf;
};

}  // namespace tarvel
