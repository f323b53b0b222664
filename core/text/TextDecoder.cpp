#include "text/TextDecoder.h"

#include "text/CodePages.h"
#include "text/Utf8.h"

#include <algorithm>

namespace tarvel {

namespace {

struct NamedEncoding {
    TextEncoding encoding;
    std::string_view name;
};

constexpr NamedEncoding Names[] = {
    {TextEncoding::Windows1251, "windows-1251"},
    {TextEncoding::Utf8, "UTF-8"},
    {TextEncoding::Koi8R, "KOI8-R"},
    {TextEncoding::Ibm866, "IBM866"},
    {TextEncoding::Latin1, "ISO-8859-1"},
};

}  // namespace

std::string_view encodingName(TextEncoding encoding) {
    for (const NamedEncoding& named : Names) {
        if (named.encoding == encoding) {
            return named.name;
        }
    }
    return Names[0].name;
}

std::optional<TextEncoding> encodingFromName(std::string_view name) {
    for (const NamedEncoding& named : Names) {
        if (named.name == name) {
            return named.encoding;
        }
    }
    return std::nullopt;
}

TextDecoder::TextDecoder(TextEncoding encoding)
    : m_encoding(encoding), m_highHalf(&highHalfOf(encoding)) {}

DecodedChar TextDecoder::decode(std::string_view text, std::size_t pos) const {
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

std::size_t TextDecoder::previousStart(std::string_view text, std::size_t pos) const {
    if (!isUtf8()) {
        return pos - 1;
    }
    // A well-formed sequence is never part of another character, so the character before `pos`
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
