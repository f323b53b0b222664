// The settings store's readers of stored text, with any text. Input: a settings file as a user
// may leave it; each line gives one value, the text after its first "=" (the whole line without
// one) without one pair of double quotes around it, and the whole input is one value more. Every
// value goes through every reader, which is checked against a plain reference and against what
// the store writes back.
#include "FuzzInput.h"
#include "engine/StoredText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace tarvel;

[[noreturn]] void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "invariant broken: %s (text \"%.*s\")\n", what,
                 static_cast<int>(std::min<std::size_t>(text.size(), 200)), text.data());
    std::abort();
}

void check(bool ok, const char* what, std::string_view text) {
    if (!ok) {
        fail(what, text);
    }
}

bool isControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

bool allControl(std::string_view text) {
    for (const char c : text) {
        if (!isControl(c)) {
            return false;
        }
    }
    return true;
}

bool allDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

void checkTrim(std::string_view text) {
    const std::string trimmed = trimControlChars(text);
    std::size_t lead = 0;
    while (lead < text.size() && isControl(text[lead])) {
        ++lead;
    }
    if (trimmed.empty()) {
        check(allControl(text), "only blanks and control characters trim to nothing", text);
        return;
    }
    check(!isControl(trimmed.front()) && !isControl(trimmed.back()),
          "a trimmed text starts and ends with a printing character", text);
    check(text.substr(lead, trimmed.size()) == trimmed &&
              allControl(text.substr(lead + trimmed.size())),
          "trimming takes off only the ends", text);
}

// Decimal digits with an optional minus sign, by their value rather than by a parser.
std::optional<int> referenceInteger(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || !allDigits(digits)) {
        return std::nullopt;
    }
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void checkInteger(std::string_view text) {
    const std::optional<int> read = parseDecimalInteger(text);
    check(read == referenceInteger(text), "an integer is read exactly when it is one and fits",
          text);
    check(!read || parseDecimalInteger(std::to_string(*read)) == read,
          "an integer as the store writes it reads back", text);
}

// The first four words at blanks and commas, as numbers, or the defaults.
std::array<int, 4> referenceFour(std::string_view text, const std::array<int, 4>& defaults) {
    std::array<int, 4> numbers = defaults;
    for (int& number : numbers) {
        const std::size_t start = text.find_first_not_of(" ,");
        if (start == std::string_view::npos) {
            break;
        }
        text.remove_prefix(start);
        const std::size_t end = std::min(text.find_first_of(" ,"), text.size());
        number = referenceInteger(text.substr(0, end)).value_or(number);
        text.remove_prefix(end);
    }
    return numbers;
}

void checkFour(std::string_view text) {
    constexpr int Min = std::numeric_limits<int>::min();
    constexpr int Max = std::numeric_limits<int>::max();
    for (const std::array<int, 4>& defaults :
         {std::array<int, 4>{211, 99, 1003, 642}, std::array<int, 4>{Min, Max, 0, -1}}) {
        const std::array<int, 4> read = parseFourIntegers(text, defaults);
        check(read == referenceFour(text, defaults),
              "four numbers are the first four words, or the defaults", text);
        // The place as a save writes it comes back whatever the defaults.
        const std::string written = std::to_string(read[0]) + "," + std::to_string(read[1]) + "," +
                                    std::to_string(read[2]) + "," + std::to_string(read[3]);
        check(parseFourIntegers(written, {1, 2, 3, 4}) == read, "a written place reads back", text);
    }
}

// The C library's reading of a decimal number, taken as the reference: the program never sets
// a locale of its own here, so "." is the decimal point. What overflows is an infinity; what
// underflows is zero or the nearest denormal.
void checkNumber(std::string_view text) {
    const std::optional<long double> read = parseStoredNumber(text);
    const bool decimalCharacters =
        !text.empty() && text.find_first_not_of("0123456789+-.eE") == std::string_view::npos;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const long double expected = decimalCharacters ? std::strtold(copy.c_str(), &end) : 0;
    const bool outOfRange = errno == ERANGE;
    const bool number = decimalCharacters && end == copy.c_str() + copy.size();
    check(read.has_value() == number, "a number is read exactly when the text is a decimal one",
          text);
    if (!read) {
        return;
    }
    if (outOfRange && std::isinf(expected)) {
        check(*read == expected, "a number too large reads as an infinity of its sign", text);
    } else if (outOfRange) {
        check(*read == 0 || *read == expected, "a number too small reads as zero", text);
    } else {
        check(*read == expected, "a number reads as the C library reads it", text);
    }
}

void checkValue(std::string_view text) {
    checkTrim(text);
    const std::string trimmed = trimControlChars(text);
    for (const std::string_view value : {text, std::string_view(trimmed)}) {
        checkInteger(value);
        checkFour(value);
        checkNumber(value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvel::fuzz::FuzzInput input(data, size);
    while (!input.atEnd()) {
        std::string_view value = input.line();
        value.remove_prefix(value.find('=') == std::string_view::npos ? 0 : value.find('=') + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        checkValue(value);
    }
    checkValue(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
