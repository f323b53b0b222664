// How a number of bytes is read, by the command line and the range dialog alike.
#include "engine/ByteCount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace tarvel {
namespace {

// Each text must be taken whole or refused whole: a blank on either side, a second suffix or a
// stray letter gives nullopt. The suffixes K, M, G and T stand for powers of 1024 and also follow
// hex digits, so "0x10K" is 16 * 1024. The largest T row gives 8388607 * 2^40, which is 2^63 -
// 2^40 and still fits; 8388608T would be 2^63, one more than INT64_MAX, and is refused.
TEST(ByteCount, ReadsNumbersAsDdDoes) {
    const struct {
        const char* text;
        std::optional<std::int64_t> value;
    } rows[] = {
        {"0", 0},
        {"12345", 12345},
        {"007", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"1K", 1024},
        {"1k", 1024},
        {"3M", 3 << 20},
        {"2G", std::int64_t{2} << 30},
        {"5T", std::int64_t{5} << 40},
        {"0x10K", 16 * 1024},
        {"9223372036854775807", INT64_MAX},
        {"0x7FFFFFFFFFFFFFFF", INT64_MAX},
        {"8388607T", std::int64_t{8388607} << 40},
        // Negatives, overflow, junk.
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"9223372036854775808", std::nullopt},
        {"0x8000000000000000", std::nullopt},
        {"8388608T", std::nullopt},
        {"", std::nullopt},
        {"K", std::nullopt},
        {"0x", std::nullopt},
        {"0xK", std::nullopt},
        {"1KK", std::nullopt},
        {"1m", std::nullopt},
        {"1KB", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"12a", std::nullopt},
        {"0x1G0", std::nullopt},
        {"1.5K", std::nullopt},
    };
    for (const auto& row : rows) {
        // The compared values alone would not tell which spelling failed, so the trace adds it.
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseByteCount(row.text), row.value);
    }
}

}  // namespace
}  // namespace tarvel
