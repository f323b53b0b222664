#include "engine/ByteCount.h"

#include <limits>

namespace tarvel {

namespace {

int digitValue(char c, int base) {
    int value = 16;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

// The power of 1024 a suffix stands for; -1 for no suffix known.
int suffixPower(char c) {
    switch (c) {
        case 'k':
        case 'K':
            return 1;
        case 'M':
            return 2;
        case 'G':
            return 3;
        case 'T':
            return 4;
        default:
            return -1;
    }
}

}  // namespace

std::optional<std::int64_t> parseByteCount(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    int power = 0;
    // A hexadecimal digit is never a suffix, except that none of K, M, G, T is one.
    if (!text.empty() && suffixPower(text.back()) > 0) {
        power = suffixPower(text.back());
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        const int digit = digitValue(c, base);
        if (digit < 0 || __builtin_mul_overflow(value, base, &value) ||
            __builtin_add_overflow(value, digit, &value)) {
            return std::nullopt;
        }
    }
    for (int i = 0; i < power; ++i) {
        if (__builtin_mul_overflow(value, 1024, &value)) {
            return std::nullopt;
        }
    }
    return value;
}

}  // namespace tarvel
