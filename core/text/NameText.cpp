#include "text/NameText.h"

#include "text/Utf8.h"

#include <algorithm>
#include <vector>

namespace tarvel {

namespace {

constexpr char16_t Replacement = 0xFFFD;

// Where each shown character starts: in the text's code units and in the bytes.
struct Boundary {
    std::size_t unit;
    std::size_t byte;
};

// The shown text and its character boundaries, the ends included.
std::u16string decode(std::string_view bytes, std::vector<Boundary>* boundaries) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        if (boundaries != nullptr) {
            boundaries->push_back({text.size(), pos});
        }
        char32_t code = 0;
        const std::size_t length = utf8SequenceAt(p + pos, bytes.size() - pos, code);
        if (length == 0) {
            text += Replacement;
            ++pos;
        } else {
            appendUtf16(text, code);
            pos += length;
        }
    }
    if (boundaries != nullptr) {
        boundaries->push_back({text.size(), pos});
    }
    return text;
}

// UTF-8 of typed text; a surrogate without its partner becomes U+FFFD.
void appendTyped(std::string& out, std::u16string_view typed) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char16_t unit = typed[i];
        char32_t code = unit;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < typed.size() && typed[i + 1] >= 0xDC00 &&
            typed[i + 1] < 0xE000) {
            code = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (typed[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            code = Replacement;
        }
        appendUtf8(out, code);
    }
}

}  // namespace

std::u16string nameText(std::string_view bytes) {
    return decode(bytes, nullptr);
}

std::string editedNameBytes(std::string_view bytes, std::u16string_view edited) {
    std::vector<Boundary> boundaries;
    const std::u16string shown = decode(bytes, &boundaries);
    const std::size_t common = std::min(shown.size(), edited.size());

    std::size_t prefix = 0;
    while (prefix < common && shown[prefix] == edited[prefix]) {
        ++prefix;
    }
    // The last whole character inside the common start: its bytes are kept.
    const auto head = std::prev(std::upper_bound(
        boundaries.begin(), boundaries.end(), prefix,
        [](std::size_t unit, const Boundary& boundary) { return unit < boundary.unit; }));

    std::size_t suffix = 0;
    while (suffix < common - head->unit &&
           shown[shown.size() - 1 - suffix] == edited[edited.size() - 1 - suffix]) {
        ++suffix;
    }
    // The first whole character inside the common end.
    const auto tail = std::lower_bound(
        head, boundaries.end(), shown.size() - suffix,
        [](const Boundary& boundary, std::size_t unit) { return boundary.unit < unit; });
    const std::size_t keptEnd = shown.size() - tail->unit;

    std::string result(bytes.substr(0, head->byte));
    appendTyped(result, edited.substr(head->unit, edited.size() - keptEnd - head->unit));
    result.append(bytes.substr(tail->byte));
    return result;
}

}  // namespace tarvel
