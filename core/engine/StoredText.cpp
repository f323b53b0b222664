/*
 * Reads numbers from stored strings by checking the form of the text first and leaving the
 * conversion to from_chars, which ignores the locale. parseFourIntegers cuts out words and hands
 * each to parseDecimalInteger, which shares its digit scan with parseStoredNumber. Both number
 * readers must use up the whole text, so a trailing character makes it unreadable.
 */
#include "engine/StoredText.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace tarvel {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSeparator(char c) {
    return c == ' ' || c == ',';
}

// The length of the run of digits at `i`.
std::size_t digitsAt(std::string_view text, std::size_t i) {
    std::size_t n = 0;
    while (i + n < text.size() && isDigit(text[i + n])) {
        ++n;
    }
    return n;
}

}  // namespace

std::string trimControlChars(std::string_view text) {
    // Where char is signed, bytes from 128 up, as in UTF-8 letters, would be negative without the
    // cast and be trimmed as control characters.
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && isControl(text[start])) {
        ++start;
    }
    while (end > start && isControl(text[end - 1])) {
        --end;
    }
    return std::string(text.substr(start, end - start));
}

std::optional<int> parseDecimalInteger(std::string_view text) {
    const std::size_t digitsFrom = !text.empty() && text.front() == '-' ? 1 : 0;
    // The size test refuses an empty text and a lone "-".
    if (text.size() == digitsFrom || digitsAt(text, digitsFrom) != text.size() - digitsFrom) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone can still overflow: 2147483648 is refused here, while -2147483648 fits.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::array<int, 4> parseFourIntegers(std::string_view text, const std::array<int, 4>& defaults) {
    std::array<int, 4> numbers = defaults;
    std::size_t i = 0;
    for (int& number : numbers) {
        while (i < text.size() && isSeparator(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) {
            ++i;
        }
        // A word is empty only at the end of the text, so the remaining numbers keep their
        // defaults.
        if (start == i) {
            break;
        }
        // An unreadable word still uses up its place: "5,x 7" with defaults 1, 2, 3, 4 gives 5, 2,
        // 7, 4.
        if (const auto read = parseDecimalInteger(text.substr(start, i - start))) {
            number = *read;
        }
    }
    return numbers;
}

std::optional<long double> parseStoredNumber(std::string_view text) {
    // The syntax is checked here; from_chars alone would also take "inf", "nan" and no sign.
    std::size_t i = 0;
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        ++i;
    }
    // The conversion starts after the sign, since from_chars refuses a "+"; a minus is put back at
    // the return.
    const std::size_t mantissaFrom = i;
    std::size_t mantissaDigits = digitsAt(text, i);
    i += mantissaDigits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fraction = digitsAt(text, i);
        mantissaDigits += fraction;
        i += fraction;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." does not.
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        const std::size_t exponentDigits = digitsAt(text, i);
        if (exponentDigits == 0) {
            return std::nullopt;
        }
        i += exponentDigits;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    long double magnitude = 0;
    const char* first = text.data() + mantissaFrom;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), magnitude);
    // from_chars leaves magnitude unchanged here and reports the same error for both directions,
    // so the exponent's sign decides: 1e9999 becomes infinity, 1e-9999 zero.
    if (error == std::errc::result_out_of_range) {
        magnitude = negativeExponent ? 0.0L : std::numeric_limits<long double>::infinity();
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace tarvel
