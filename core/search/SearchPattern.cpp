/*
 * Turns typed text or hexadecimal digits into a row of places, and compares bytes with them. The
 * builders append through add, which keeps the pattern's size equal to the sum of its places'
 * sizes. Both matchesAt and bytesAt walk the places from the front and advance by those sizes, so
 * a place's size must be the length of its choices.
 */
#include "search/SearchPattern.h"

#include "text/CaseFolding.h"
#include "text/CodePages.h"
#include "text/HexDigit.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstring>

namespace tarvel {
namespace {

SearchPattern::Place exactByte(unsigned char byte) {
    SearchPattern::Place place;
    place.choices.emplace_back(1, static_cast<char>(byte));
    // A blank stands for a zero byte too: the view shows zero bytes as blanks.
    if (byte == ' ') {
        place.choices.emplace_back(1, '\0');
    }
    return place;
}

// The byte that writes `code` in a single-byte encoding, or nothing.
std::optional<unsigned char> singleByteOf(char32_t code, TextEncoding encoding) {
    if (code < 0x80) {
        return static_cast<unsigned char>(code);
    }
    const auto& high = highHalfOf(encoding);
    const auto found = std::find(high.begin(), high.end(), static_cast<char16_t>(code));
    // The lookup compares only the low 16 bits of the code, so a larger one could hit an entry by
    // accident: U+100E9 would pass for U+00E9.
    if (code > 0xFFFF || found == high.end()) {
        return std::nullopt;
    }
    return static_cast<unsigned char>(0x80 + (found - high.begin()));
}

char32_t codeOfByte(unsigned char byte, TextEncoding encoding) {
    return byte < 0x80 ? byte : highHalfOf(encoding)[byte - 0x80];
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

void SearchPattern::add(Place place) {
    m_size += place.size;
    m_places.push_back(std::move(place));
}

SearchPattern SearchPattern::exactText(std::string_view bytes) {
    SearchPattern pattern;
    for (const char byte : bytes) {
        pattern.add(exactByte(static_cast<unsigned char>(byte)));
    }
    return pattern;
}

SearchPattern SearchPattern::eitherCase(std::string_view bytes, TextEncoding encoding) {
    SearchPattern pattern;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (encoding != TextEncoding::Utf8) {
            Place place = exactByte(p[i]);
            if (const auto other = otherCase(codeOfByte(p[i], encoding))) {
                // Where the encoding has no byte for the other case, the letter matches only as
                // typed.
                if (const auto byte = singleByteOf(*other, encoding)) {
                    place.choices.emplace_back(1, static_cast<char>(*byte));
                }
            }
            pattern.add(std::move(place));
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = utf8SequenceAt(p + i, bytes.size() - i, code);
        if (length <= 1) {
            // ASCII, or a byte that starts no character: the byte itself.
            Place place = exactByte(p[i]);
            if (length == 1) {
                if (const auto other = otherCase(code)) {
                    place.choices.emplace_back(1, static_cast<char>(*other));
                }
            }
            pattern.add(std::move(place));
            ++i;
            continue;
        }
        // A longer character is one place with whole sequences as choices, so that bytes of its
        // two cases never mix in a match.
        Place place;
        place.size = length;
        place.choices.emplace_back(bytes.substr(i, length));
        if (const auto other = otherCase(code)) {
            std::string written;
            appendUtf8(written, *other);
            place.choices.push_back(std::move(written));
        }
        pattern.add(std::move(place));
        i += length;
    }
    return pattern;
}

std::optional<SearchPattern> SearchPattern::fromHex(std::string_view text) {
    SearchPattern pattern;
    std::size_t i = 0;
    while (i < text.size()) {
        // Blanks are skipped only before a pair, so one inside a pair is taken for a digit.
        if (isBlank(text[i])) {
            ++i;
            continue;
        }
        // A lone last character, as in "4D 5", makes the whole text invalid; the check also keeps
        // the reads of i + 1 in range.
        if (i + 1 >= text.size()) {
            return std::nullopt;
        }
        if (text[i] == '?' && text[i + 1] == '?') {
            pattern.add(Place{});
        } else {
            const int high = hexDigit(text[i]);
            const int low = hexDigit(text[i + 1]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // "4D" gives 4 * 16 + 13 = 77. The byte is added without exactByte, so "20" matches a
            // blank but no zero byte.
            Place place;
            place.choices.emplace_back(1, static_cast<char>(high * 16 + low));
            pattern.add(std::move(place));
        }
        i += 2;
    }
    return pattern;
}

// Compares place by place and stops at the first that fails. An empty pattern matches anywhere.
bool SearchPattern::matchesAt(const unsigned char* bytes) const {
    std::size_t at = 0;
    for (const Place& place : m_places) {
        const bool matched =
            place.anyByte() ||
            std::any_of(place.choices.begin(), place.choices.end(), [&](const std::string& choice) {
                return std::memcmp(bytes + at, choice.data(), choice.size()) == 0;
            });
        if (!matched) {
            return false;
        }
        at += place.size;
    }
    return true;
}

// Finds the place that covers the offset and collects that one byte of each choice; an offset at
// or past size() gives an empty set. Passing at every offset does not prove a match: for the
// choices D1 8F and D0 AF the sets are {D1, D0} and {8F, AF}, which also admit D1 AF, and
// matchesAt rejects that.
std::bitset<256> SearchPattern::bytesAt(std::size_t offset) const {
    std::size_t start = 0;
    for (const Place& place : m_places) {
        if (offset < start + place.size) {
            std::bitset<256> bytes;
            if (place.anyByte()) {
                return bytes.set();
            }
            for (const std::string& choice : place.choices) {
                bytes.set(static_cast<unsigned char>(choice[offset - start]));
            }
            return bytes;
        }
        start += place.size;
    }
    return {};
}

}  // namespace tarvel
