#include "text/SelectionText.h"

#include "text/Utf8.h"

#include <algorithm>

namespace tarvel {

std::u16string selectionText(std::string_view text, const TextDecoder& decoder, std::size_t from,
                             std::size_t to) {
    to = std::min(to, text.size());
    std::u16string decoded;
    decoded.reserve(to - std::min(from, to));
    for (std::size_t pos = from; pos < to;) {
        const auto b = static_cast<unsigned char>(text[pos]);
        if (b == '\r' || b == '\n') {
            decoded += u'\n';
            // A CRLF cut by `to` after its CR is one break all the same.
            pos += b == '\r' && pos + 1 < to && text[pos + 1] == '\n' ? 2 : 1;
        } else if (!decoder.isUtf8()) {
            decoded += decoder.byteChar(b);
            ++pos;
        } else {
            // Code point by code point, so that the marks of a character come along with it.
            const DecodedChar c = decoder.codePointAt(text, pos);
            appendUtf16(decoded, c.code);
            pos += c.bytes;
        }
    }
    return decoded;
}

}  // namespace tarvel
