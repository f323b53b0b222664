#include "engine/BufferToText.h"

namespace tarvel {

namespace {

// Branchless so that the compiler vectorises it: (b == 0) << 5 adds 32 to zero bytes only.
inline unsigned char blankForZero(unsigned char b) {
    return static_cast<unsigned char>(b | ((b == 0) << 5));
}

}  // namespace

bool BufferToText(const char* buffer, std::int64_t count, std::string& text) {
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    const bool lengthChanged = text.size() != n;
    text.resize(n);
    const bool charsChanged = BufferToText(buffer, n, text, 0);
    return lengthChanged || charsChanged;
}

bool BufferToText(const char* buffer, std::size_t count, std::string& text, std::size_t at) {
    const auto* src = reinterpret_cast<const unsigned char*>(buffer);
    auto* dst = reinterpret_cast<unsigned char*>(text.data() + at);
    unsigned char difference = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char c = blankForZero(src[i]);
        difference |= static_cast<unsigned char>(c ^ dst[i]);
        dst[i] = c;
    }
    return difference != 0;
}

void zerosToBlanks(char* bytes, std::size_t count) {
    auto* p = reinterpret_cast<unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        p[i] = blankForZero(p[i]);
    }
}

}  // namespace tarvel
