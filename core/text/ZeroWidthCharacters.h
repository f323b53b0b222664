#pragma once

namespace tarvel {

// Characters that take no cell of their own: combining marks (nonspacing and enclosing) and the
// invisible format characters (joiners, direction marks, the byte order mark, tags). Each is
// drawn over the character before it. The soft hyphen, which the view shows as a hyphen, and the
// signs that span the digits after them (U+0600 to U+0605, ...) are visible and take a cell.
bool isZeroWidthCharacter(char32_t code);

// Whether a byte below 0xE0 may lead a zero-width character (all are U+0300 or above): the leads
// of the combining marks of Latin (U+0300 to U+036F), Cyrillic (U+0483 to U+0489), Hebrew,
// Arabic, Syriac, Thaana and N'Ko. Text without these leads and without leads of three bytes or
// more has no zero-width character, so every character of it takes one cell. Branchless, so that
// the loops that ask it of every byte are vectorised.
constexpr bool mayLeadZeroWidth(unsigned char lead) {
    return static_cast<bool>(static_cast<unsigned>((lead & 0xFE) == 0xCC) |
                             static_cast<unsigned>(lead == 0xD2) |
                             static_cast<unsigned>(static_cast<unsigned char>(lead - 0xD6) < 10));
}

}  // namespace tarvel
