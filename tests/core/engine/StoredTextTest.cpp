// The lenient readers of the settings store's texts, and a stored number written to a spin field.
#include "engine/SpinFieldModel.h"
#include "engine/StoredText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace tarvel {
namespace {

// The literal is split after \x01 because a hex escape takes in every hex digit that follows, here
// the "a". At the end, the newline and the space go, but \x7f is kept and ends the trimming, so
// the \x1f before it stays too.
TEST(StoredText, ControlCharactersAreTrimmedAtBothEndsOnly) {
    EXPECT_EQ(trimControlChars(std::string("\t \x01"
                                           "a b\x1f\x7f"
                                           " \n",
                                           10)),
              "a b\x1f\x7f");
    // The length is passed because a string built from the bare literal would end at its first
    // null character and test nothing.
    EXPECT_EQ(trimControlChars(std::string("\0 \0", 3)), "");
    // Where char is signed, this byte is -1, and a plain comparison with the space would trim it.
    EXPECT_EQ(trimControlChars("\xff"), "\xff") << "bytes above 127 are not blanks";
}

// The whole text must be digits with at most a minus before them, and must fit an int: 2147483648
// is one too large and gives no value. Blanks are not skipped, and a plus is refused here though
// parseStoredNumber takes it.
TEST(StoredText, DecimalIntegers) {
    const struct {
        const char* text;
        std::optional<int> value;
    } rows[] = {
        {"0", 0},
        {"-17", -17},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1,000", std::nullopt},
        {"1.0", std::nullopt},
        {"$10", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(parseDecimalInteger(row.text), row.value) << '"' << row.text << '"';
    }
}

// Blanks and commas both separate words, and a run of them counts as one, so " 1 ,, 2  3,4 " has
// four words. A faulty word still uses up its place: "1;2,3,4" is the words "1;2", "3" and "4",
// which give 11, 3, 4 and the default 44. Words after the fourth are ignored.
TEST(StoredText, FourIntegersTakeTheDefaultForEachMissingOrFaultyWord) {
    // Four different defaults, so that one taken for the wrong place shows.
    const std::array<int, 4> defaults{11, 22, 33, 44};
    const struct {
        const char* text;
        std::array<int, 4> numbers;
    } rows[] = {
        {"300,200,1100,760", {300, 200, 1100, 760}},
        {"-5,-6,7,8,99,100", {-5, -6, 7, 8}},
        {" 1 ,, 2  3,4 ", {1, 2, 3, 4}},
        {"300,200", {300, 200, 33, 44}},
        {"", {11, 22, 33, 44}},
        {"a,200,b,760", {11, 200, 33, 760}},
        {"1.5,2e3,+3,99999999999", {11, 22, 33, 44}},
        {"1;2,3,4", {11, 3, 4, 44}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(parseFourIntegers(row.text, defaults), row.numbers) << '"' << row.text << '"';
    }
}

// Too large an exponent is no fault: it reads as infinity with its sign, and too small a one as 0.
// The words "inf" and "nan" and hex numbers, which strtold would accept, are refused.
TEST(StoredText, StoredNumbers) {
    constexpr long double inf = std::numeric_limits<long double>::infinity();
    const struct {
        const char* text;
        std::optional<long double> value;
    } rows[] = {
        {"1000", 1000},
        {"-3", -3},
        {"+3", 3},
        {"1.5e3", 1500},
        {"2.5", 2.5},
        {".5", 0.5},
        {"5.", 5},
        {"1E2", 100},
        {"9223372036854775807", 9223372036854775807.0L},
        {"99999999999999999999", 99999999999999999999.0L},
        {"1e99999", inf},
        {"-1e99999", -inf},
        {"1e-99999", 0},
        {"1,000", std::nullopt},
        {"1 000", std::nullopt},
        {"2,5", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"--1", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"$10", std::nullopt},
        {"abc", std::nullopt},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(parseStoredNumber(row.text), row.value) << '"' << row.text << '"';
    }
}

// Limiting comes first because 1e30 or infinity has no 64-bit value to round to. Halves round away
// from zero: 1499.5 gives 1500 and -2.5 gives -3.
TEST(StoredNumberInAField, TheRangeLimitsItBeforeItIsRounded) {
    constexpr long double inf = std::numeric_limits<long double>::infinity();
    constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
    const struct {
        const char* name;
        // Both limits 0 mean no range. With min 1 and max 0 the range is empty, and a number above
        // it gets max, one below it min.
        std::int64_t min;
        std::int64_t max;
        long double number;
        const char* text;  // nullptr: the assignment fails and the text stays "7"
    } rows[] = {
        {"inside the range, rounded", 0, 4999, 1499.5L, "1500"},
        {"above the range", 0, 4999, 1e30L, "4999"},
        {"far above the range", 1, 10'000'000, inf, "10000000"},
        {"below the range", 1, 10'000'000, -1e30L, "1"},
        {"no range, whole", 0, 0, 9223372036854775807.0L, "9223372036854775807"},
        {"no range, rounded", 0, 0, -2.5L, "-3"},
        {"no range, beyond 64 bits", 0, 0, 9223372036854775808.0L, nullptr},
        {"no range, far beyond", 0, 0, -inf, nullptr},
        {"empty range", 1, 0, 1e30L, "0"},
        {"empty range, below", 1, 0, -1e30L, "1"},
        {"range up to the largest number", 0, max64, 1e30L, "9223372036854775807"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // No row expects "7" as its new text, so a failed write cannot pass for a successful one.
        SpinFieldModel field("7", row.min, row.max, 1000);
        if (row.text == nullptr) {
            // Without a range nothing brings the number into 64 bits, so 9223372036854775808, one
            // past the largest, throws and must leave the old text as it was.
            EXPECT_THROW(field.assignNumber(row.number), std::range_error);
            EXPECT_EQ(field.text(), "7");
        } else {
            field.assignNumber(row.number);
            EXPECT_EQ(field.text(), row.text);
        }
    }
}

}  // namespace
}  // namespace tarvel
