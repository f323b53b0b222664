/*
 * Numbers the characters of a text and turns byte offsets into those numbers and back. The first
 * query after a reset walks the whole text and notes every Stride-th start; later queries jump to
 * a noted start and step on from there.
 */
#include "text/CharacterOffsets.h"

#include <algorithm>

namespace tarvel {

void CharacterOffsets::reset(std::string_view text, const TextDecoder& decoder) {
    // Only a view is kept, so the bytes must outlive the queries.
    m_text = text;
    m_decoder = decoder;
    m_built = false;
    m_starts.clear();
}

std::size_t CharacterOffsets::step(std::size_t pos) const {
    if (m_text[pos] == '\r' && pos + 1 < m_text.size() && m_text[pos + 1] == '\n') {
        return 2;
    }
    return m_decoder.decode(m_text, pos).bytes;
}

void CharacterOffsets::build() const {
    if (m_built) {
        return;
    }
    m_built = true;
    m_count = 0;
    for (std::size_t pos = 0; pos < m_text.size(); ++m_count) {
        if (m_count % Stride == 0) {
            m_starts.push_back(pos);
        }
        pos += step(pos);
    }
}

std::size_t CharacterOffsets::count() const {
    build();
    return m_count;
}

std::size_t CharacterOffsets::characterAt(std::size_t offset) const {
    build();
    if (offset >= m_text.size()) {
        return m_count;
    }
    // Finds the last noted start at or before the offset; 0 is always noted for a text that is not
    // empty. Offset 5000 in plain ASCII gives block 1, counted on from 4096.
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    const auto block = static_cast<std::size_t>(it - m_starts.begin()) - 1;
    std::size_t character = block * Stride;
    for (std::size_t pos = m_starts[block];; ++character) {
        pos += step(pos);
        if (pos > offset) {
            return character;
        }
    }
}

std::size_t CharacterOffsets::byteOf(std::size_t character) const {
    build();
    if (character >= m_count) {
        return m_text.size();
    }
    std::size_t pos = m_starts[character / Stride];
    for (std::size_t i = 0; i < character % Stride; ++i) {
        pos += step(pos);
    }
    return pos;
}

}  // namespace tarvel
