/*
 * Decodes the character at a byte and lets it through only if it visibly fills one cell.
 */
#include "text/HexChars.h"

#include "text/ZeroWidthCharacters.h"

namespace tarvel {

char32_t hexCellChar(std::string_view bytes, std::size_t pos, const TextDecoder& decoder) {
    const DecodedChar c = decoder.codePointAt(bytes, pos);
    // 0x7F is DEL, and 0x80 to 0x9F are the C1 controls.
    const bool control = c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0);
    if (control || c.code == TextDecoder::Replacement || c.cells != 1 ||
        isZeroWidthCharacter(c.code)) {
        return U'.';
    }
    return c.code;
}

}  // namespace tarvel
