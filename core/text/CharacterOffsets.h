#pragma once

#include "text/TextDecoder.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tarvel {

// Converts between byte offsets of a text and the numbers of its characters, as screen readers
// count them: a character of several bytes is one, and so is a CRLF line break. The byte offset
// of every Stride-th character is kept, found in one walk when first needed after a reset.
class CharacterOffsets {
public:
    static constexpr std::size_t Stride = 4096;

    // The text or its encoding changed.
    void reset(std::string_view text, const TextDecoder& decoder);

    std::size_t count() const;
    // The number of the character that starts at or holds byte `offset`.
    std::size_t characterAt(std::size_t offset) const;
    // The byte offset where character `character` starts (the text's end past the last one).
    std::size_t byteOf(std::size_t character) const;

private:
    void build() const;
    std::size_t step(std::size_t pos) const;

    std::string_view m_text;
    TextDecoder m_decoder;
    mutable bool m_built = false;
    mutable std::size_t m_count = 0;
    mutable std::vector<std::size_t> m_starts;
};

}  // namespace tarvel
