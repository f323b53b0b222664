/*
 * Keeps a numeric field whose value is parsed from its text on each reading and written back as
 * decimal text. Steps, assignments and corrections on leaving apply the range before they write,
 * while a user's edit is stored as it stands and may be out of range or no number. Every write
 * goes through replaceText, and its answer decides whether the change callback fires.
 */
#include "engine/SpinFieldModel.h"

#include "engine/FieldText.h"
#include "text/HexDigit.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tarvel {

namespace {

bool parseHex(const std::string& text, std::size_t i, std::int64_t& value) {
    if (i == text.size()) {
        return false;
    }
    std::uint64_t bits = 0;
    int significant = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0) {
            return false;
        }
        // Leading zeros are not counted, so "$" with twenty zeros and a 1 still reads as 1, while
        // a seventeenth significant digit is refused before the shift could drop the top bits.
        if (bits != 0 || d != 0) {
            ++significant;
        }
        if (significant > 16) {
            return false;
        }
        bits = (bits << 4) | static_cast<std::uint64_t>(d);
    }
    // The bits are taken as they are, so sixteen F digits read as -1.
    value = static_cast<std::int64_t>(bits);
    return true;
}

bool parseDecimal(const std::string& text, std::size_t i, std::int64_t& value) {
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) {
        return false;
    }
    // Accumulate negatively so that the smallest 64-bit number is readable too.
    std::int64_t acc = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            return false;
        }
        // For "42" the sum goes 0, -4, -42, and the sign is turned at the end.
        if (__builtin_mul_overflow(acc, 10, &acc) || __builtin_sub_overflow(acc, c - '0', &acc)) {
            return false;
        }
    }
    // 9223372036854775808 without a minus reaches the smallest number here, which has no positive
    // counterpart in 64 bits, so it is refused before the negation overflows.
    if (!negative) {
        if (acc == std::numeric_limits<std::int64_t>::min()) {
            return false;
        }
        acc = -acc;
    }
    value = acc;
    return true;
}

}  // namespace

bool parseSpinValue(const std::string& text, std::int64_t& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    // A sign and "$" do not combine: "-$10" goes to the decimal reader, which stops at the "$".
    // Both readers set the value only on success, so a caller's number survives a failure.
    if (i < text.size() && text[i] == '$') {
        return parseHex(text, i + 1, value);
    }
    return parseDecimal(text, i, value);
}

SpinFieldModel::SpinFieldModel(std::string text, std::int64_t minValue, std::int64_t maxValue,
                               std::int64_t increment)
    : m_text(std::move(text)), m_minValue(minValue), m_maxValue(maxValue), m_increment(increment) {}

std::int64_t SpinFieldModel::value() const {
    std::int64_t v = 0;
    return parseSpinValue(m_text, v) ? v : m_minValue;
}

std::int64_t SpinFieldModel::limit(std::int64_t v) const {
    if (m_maxValue == m_minValue) {
        return v;
    }
    if (v < m_minValue) {
        return m_minValue;
    }
    if (v > m_maxValue) {
        return m_maxValue;
    }
    return v;
}

void SpinFieldModel::setValue(std::int64_t v) {
    writeLimited(limit(v));
}

void SpinFieldModel::writeLimited(std::int64_t v) {
    if (replaceText(std::to_string(v))) {
        fireChange();
    }
}

void SpinFieldModel::assignNumber(long double v) {
    // Comparisons with NaN are false, so it would slip past both bounds below.
    if (std::isnan(v)) {
        throw std::range_error("Not a number.");
    }
    if (m_maxValue != m_minValue) {
        // Limited once only: with an empty range a bound is itself outside the range.
        if (v < static_cast<long double>(m_minValue)) {
            writeLimited(m_minValue);
            return;
        }
        if (v > static_cast<long double>(m_maxValue)) {
            writeLimited(m_maxValue);
            return;
        }
    }
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. The bounds are whole, so
    // rounding cannot carry a number out of a range it has just passed.
    const long double whole = std::round(v);
    // 2^63 is exact in a long double; every whole number below it in size fits 64 bits.
    constexpr long double Limit = 9223372036854775808.0L;
    // The lower end is included and the upper is not, since -2^63 fits 64 bits and 2^63 does not.
    if (!(whole >= -Limit && whole < Limit)) {
        throw std::range_error("Number out of range.");
    }
    writeLimited(static_cast<std::int64_t>(whole));
}

void SpinFieldModel::step(int direction) {
    // A step beyond the 64-bit range stops at the edge it passed, which for a negative increment
    // is the other one; the range rule then applies as usual. The increment is added or taken
    // away rather than multiplied by the direction, which overflows for the smallest increment.
    const std::int64_t v = value();
    std::int64_t next;
    const bool overflow = direction > 0 ? __builtin_add_overflow(v, m_increment, &next)
                                        : __builtin_sub_overflow(v, m_increment, &next);
    if (overflow) {
        // With an increment of -1, a step down from the largest number overflows upwards: both
        // comparisons are false, hence equal, and the result is the largest number again.
        next = (direction > 0) == (m_increment > 0) ? std::numeric_limits<std::int64_t>::max()
                                                    : std::numeric_limits<std::int64_t>::min();
    }
    if (replaceText(std::to_string(limit(next)))) {
        fireChange();
    }
}

void SpinFieldModel::userEdit(const std::string& newText) {
    if (replaceText(newText)) {
        fireChange();
    }
}

void SpinFieldModel::leave() {
    const std::int64_t v = value();
    const std::int64_t limited = limit(v);
    // Text that holds no number reads as the minimum, so in an ordinary range it needs no
    // correction and stays in the field.
    if (limited != v) {
        setValue(limited);
    }
}

// The cast keeps bytes from 0x80 up from counting as negative, and so as control characters, where
// char is signed. A blank and "$" are refused here although parseSpinValue reads them; userEdit
// does not apply this test.
bool SpinFieldModel::acceptsTypedChar(char c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || static_cast<unsigned char>(c) < 32 ||
           c == 127;
}

bool SpinFieldModel::replaceText(std::string newText) {
    return replaceFieldText(m_text, std::move(newText), m_observer);
}

void SpinFieldModel::fireChange() {
    if (m_onChange) {
        m_onChange();
    }
}

}  // namespace tarvel
