/*
 * Grows an empty span at the given offset, first back towards the line's start and then on towards
 * its end, while the neighbouring character belongs to a word.
 */
#include "text/WordSelection.h"

#include "text/WordCharacters.h"

namespace tarvel {

ByteSpan wordAt(const TextLayout& layout, std::size_t at) {
    const std::string_view text = layout.text();
    const TextDecoder& decoder = layout.decoder();
    const LineIndex::Line line = layout.lines().lineAt(at);
    const std::size_t end = layout.lines().end(line);
    const auto isWordAt = [&](std::size_t pos) {
        return isWordCharacter(decoder.decode(text, pos).code);
    };
    ByteSpan word{at, at};
    // The bound is tested first, so nothing before the line is decoded.
    while (word.from > line.start && isWordAt(decoder.previousStart(text, word.from))) {
        word.from = decoder.previousStart(text, word.from);
    }
    while (word.to < end && isWordAt(word.to)) {
        word.to += decoder.decode(text, word.to).bytes;
    }
    return word;
}

}  // namespace tarvel
