#include "text/TextDecoder.h"

#include "text/CodePages.h"
#include "text/Utf8.h"
#include "text/ZeroWidthCharacters.h"

#include <algorithm>

namespace tarvel {

TextDecoder::TextDecoder(TextEncoding encoding)
    : m_encoding(encoding), m_highHalf(&highHalfOf(encoding)) {}

DecodedChar TextDecoder::codePointAt(std::string_view text, std::size_t pos) const {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    if (!isUtf8()) {
        return {byteChar(*p), 1, 1};
    }
    if (*p < 0x80) {
        return {*p, 1, 1};
    }
    char32_t code = 0;
    const std::size_t length = utf8SequenceAt(p, text.size() - pos, code);
    if (length == 0) {
        return {Replacement, 1, 1};
    }
    return {code, static_cast<std::uint32_t>(length), isWideCharacter(code) ? 2u : 1u};
}

DecodedChar TextDecoder::decode(std::string_view text, std::size_t pos) const {
    DecodedChar c = codePointAt(text, pos);
    if (!isUtf8() || c.code == U'\n' || c.code == U'\r') {
        return c;  // a mark after a line break starts the next line
    }
    std::size_t end = pos + c.bytes;
    while (end < text.size()) {
        // Most characters rule themselves out by their lead byte alone.
        const auto lead = static_cast<unsigned char>(text[end]);
        if (lead < 0xE0 && !mayLeadZeroWidth(lead)) {
            break;
        }
        const DecodedChar mark = codePointAt(text, end);
        if (!isZeroWidthCharacter(mark.code)) {
            break;
        }
        end += mark.bytes;
    }
    c.marks = static_cast<std::uint32_t>(end - pos - c.bytes);
    c.bytes = static_cast<std::uint32_t>(end - pos);
    return c;
}

std::size_t TextDecoder::codePointBefore(std::string_view text, std::size_t pos) const {
    // A well-formed sequence is never part of another code point, so the code point before `pos`
    // is the sequence that ends exactly there, if one does, and otherwise the byte alone.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t length = 2; length <= 4 && length <= pos; ++length) {
        char32_t code = 0;
        if (utf8SequenceAt(p + pos - length, length, code) == length) {
            return pos - length;
        }
    }
    return pos - 1;
}

std::size_t TextDecoder::characterStart(std::string_view text, std::size_t pos) const {
    if (!isUtf8() || pos == 0 || pos >= text.size()) {
        return std::min(pos, text.size());
    }
    // The code point that holds `pos`: sequences never overlap, so it is the one that starts up
    // to three bytes before and reaches past `pos`, if one does.
    std::size_t start = pos;
    for (std::size_t back = 1; back <= 3 && back <= pos; ++back) {
        if (codePointAt(text, pos - back).bytes > back) {
            start = pos - back;
            break;
        }
    }
    // Back over zero-width characters to the one they join.
    while (start > 0 && static_cast<unsigned char>(text[start]) >= 0xCC &&
           isZeroWidthCharacter(codePointAt(text, start).code)) {
        const std::size_t before = codePointBefore(text, start);
        if (text[before] == '\n' || text[before] == '\r') {
            break;
        }
        start = before;
    }
    return start;
}

std::size_t TextDecoder::previousStart(std::string_view text, std::size_t pos) const {
    if (!isUtf8()) {
        return pos - 1;
    }
    return characterStart(text, codePointBefore(text, pos));
}

std::optional<std::string> TextDecoder::encode(std::u32string_view text) const {
    std::string bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text) {
        if (isUtf8()) {
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
                return std::nullopt;
            }
            appendUtf8(bytes, c);
            continue;
        }
        if (c < 128) {
            bytes += static_cast<char>(c);
            continue;
        }
        const auto it = std::find(m_highHalf->begin(), m_highHalf->end(), c);
        if (it == m_highHalf->end()) {
            return std::nullopt;
        }
        bytes += static_cast<char>(128 + (it - m_highHalf->begin()));
    }
    return bytes;
}

}  // namespace tarvel
