// The byte-to-text conversion and the hex label text.
#include "engine/BufferToText.h"
#include "engine/HexLabel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tarvel {
namespace {

TEST(BufferToText, ZeroBecomesBlankAndLineBreaksStay) {
    const char bytes[] = {0x41, 0x00, 0x0D, 0x0A, 0x42};
    std::string text;
    EXPECT_TRUE(BufferToText(bytes, 5, text));
    EXPECT_EQ(text, std::string("A \r\nB"));
}

TEST(BufferToText, AllByteValuesButZeroAreKept) {
    char bytes[256];
    for (int i = 0; i < 256; ++i) {
        bytes[i] = static_cast<char>(i);
    }
    std::string text;
    BufferToText(bytes, 256, text);
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(text[0], ' ');
    for (int i = 1; i < 256; ++i) {
        EXPECT_EQ(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), i);
    }
}

TEST(BufferToText, ZeroOrNegativeCountGivesEmptyText) {
    const char bytes[] = {'a', 'b'};
    for (const std::int64_t count :
         {std::int64_t{0}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
        std::string text = "old";
        EXPECT_TRUE(BufferToText(bytes, count, text));
        EXPECT_TRUE(text.empty());
    }
}

TEST(BufferToText, ReportsWhetherTheTextChanged) {
    std::string text;
    const char first[] = {'a', 0, 'c'};
    const char sameText[] = {'a', ' ', 'c'};  // a blank and a zero give the same text
    const char other[] = {'a', 'b', 'c'};
    EXPECT_TRUE(BufferToText(first, 3, text));
    EXPECT_FALSE(BufferToText(sameText, 3, text));
    EXPECT_TRUE(BufferToText(other, 3, text));
    EXPECT_TRUE(BufferToText(other, 2, text));
    EXPECT_FALSE(BufferToText(other, 2, text));
}

// Long texts go 32 bytes at a time where the processor can, and their last bytes one by one: a
// zero or a change is seen at every place of a text of several such blocks and a tail.
TEST(BufferToText, SeesAZeroOrAChangeAtEveryPlaceOfALongText) {
    const std::string bytes(101, 'x');
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        SCOPED_TRACE(at);
        std::string text;
        BufferToText(bytes.data(), static_cast<std::int64_t>(bytes.size()), text);
        std::string changed = bytes;
        changed[at] = '\0';
        EXPECT_TRUE(BufferToText(changed.data(), changed.size(), text, 0));
        std::string expected = bytes;
        expected[at] = ' ';
        EXPECT_EQ(text, expected);
        EXPECT_FALSE(BufferToText(changed.data(), changed.size(), text, 0));
        // A piece further into the text compares and writes only its own characters.
        EXPECT_TRUE(BufferToText(bytes.data(), bytes.size() - at, text, at));
        EXPECT_EQ(text, bytes);
    }
}

// The zero bytes of a piece are marked a bit a byte, in the blocks of 32 and in the tail alike,
// and blanks that were blanks stay unmarked; a mask past the piece's last byte is left alone.
TEST(BufferToText, MarksExactlyTheZeroBytes) {
    const std::string bytes = std::string("a \0b\0\0 ", 7) + std::string(60, 'x') +
                              std::string(30, '\0') + std::string("  \0 ", 4);
    std::string text(bytes.size(), '?');
    std::uint32_t masks[5] = {0, 0, 0, 0, 0xDEADBEEF};
    BufferToText(bytes.data(), bytes.size(), text, 0, masks);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        SCOPED_TRACE(at);
        EXPECT_EQ(((masks[at / 32] >> (at % 32)) & 1U) != 0, bytes[at] == '\0');
        EXPECT_EQ(text[at], bytes[at] == '\0' ? ' ' : bytes[at]);
    }
    EXPECT_EQ(masks[4], 0xDEADBEEF);
}

TEST(hexLabelText, FormsByRange) {
    const struct {
        std::int64_t value;
        const char* text;
    } rows[] = {
        {0, "(Hex : 00000000)"},
        {1000, "(Hex : 000003E8)"},
        {5000, "(Hex : 00001388)"},
        {-1000, "(Hex : FFFFFC18)"},
        {2147483647, "(Hex : 7FFFFFFF)"},
        {-2147483648LL, "(Hex : 80000000)"},
        {2147483648LL, "(Hex : 80000000)"},
        {4294967296LL, "(Hex : 100000000)"},
        {5368709120LL, "(Hex : 140000000)"},
        {-2147483649LL, "(Hex : FFFFFFFF7FFFFFFF)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(hexLabelText(row.value), row.text) << row.value;
    }
}

}  // namespace
}  // namespace tarvel
