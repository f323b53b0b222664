#pragma once

#include "text/TextEncoding.h"

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {

// What a search looks for, place by place. Each place is one character of the text: one of a few
// byte strings of the same length that may stand there (the character as written, in its other
// case, a zero byte for a blank), or any one byte. A place never spans two lengths, so an
// occurrence always has the pattern's length in bytes.
class SearchPattern {
public:
    struct Place {
        // The byte strings that may stand here, all of one length; empty for any one byte.
        std::vector<std::string> choices;
        std::size_t size = 1;
        bool anyByte() const { return choices.empty(); }
    };

    // The text as typed and encoded in the view's encoding: a blank matches a blank or a zero
    // byte, every other byte only itself.
    static SearchPattern exactText(std::string_view bytes);
    // The same, and letters match their other case as `encoding` writes it (see otherCase).
    static SearchPattern eitherCase(std::string_view bytes, TextEncoding encoding);
    // Pairs of hexadecimal digits in either case, blanks between bytes optional, "??" for any
    // one byte ("4D 5A 90 00", "4d5a??00"). Bytes match as they are. Nothing when the text is
    // not such a sequence; an empty pattern when it holds no byte.
    static std::optional<SearchPattern> fromHex(std::string_view text);

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const std::vector<Place>& places() const { return m_places; }

    // Whether an occurrence starts at `bytes`, which holds at least size() bytes.
    bool matchesAt(const unsigned char* bytes) const;
    // Every byte that may stand at `offset` of an occurrence.
    std::bitset<256> bytesAt(std::size_t offset) const;

private:
    void add(Place place);

    std::vector<Place> m_places;
    std::size_t m_size = 0;
};

}  // namespace tarvel
