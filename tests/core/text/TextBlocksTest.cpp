// The bit masks of 64-byte blocks that the line index's pass reads, against their definition byte
// by byte, with every way of classifying that this machine can run: plain C++ everywhere, SSE2 on
// x86-64, AVX2 where the processor has it.
#include "text/CpuFeatures.h"
#include "text/TextBlocks.h"
#include "text/Utf8.h"
#include "text/ZeroWidthCharacters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tarvel {
namespace {

TextBlockBits expectedBits(const char* block, bool utf8) {
    TextBlockBits bits;
    for (unsigned k = 0; k < TextBlockBytes; ++k) {
        const auto b = static_cast<unsigned char>(block[k]);
        const std::uint64_t bit = std::uint64_t{1} << k;
        if (b == '\n' || b == '\r' || b == '\t') {
            bits.controls |= bit;
        }
        if (!utf8) {
            continue;
        }
        if ((b & 0xC0) == 0x80) {
            bits.continuations |= bit;
            ++bits.continuationCount;
        }
        if (b >= 0xC2) {
            bits.leads |= bit;
        }
        if (b >= 0xE0 || b == 0xC0 || b == 0xC1 || mayLeadZeroWidth(b)) {
            bits.neverNarrow |= bit;
        }
    }
    return bits;
}

class TextBlocksTest : public testing::TestWithParam<TextBlockClassifier> {};

INSTANTIATE_TEST_SUITE_P(EveryClassifier, TextBlocksTest,
                         testing::ValuesIn(availableTextBlockClassifiers()),
                         [](const testing::TestParamInfo<TextBlockClassifier>& way) {
                             return std::string(way.param.name);
                         });

TEST_P(TextBlocksTest, EveryByteValueIsClassifiedAsDefined) {
    // Every byte value at every place of a block, then random blocks.
    std::string text;
    for (unsigned shift = 0; shift < TextBlockBytes; ++shift) {
        for (unsigned v = 0; v < 256; ++v) {
            text += static_cast<char>((v * 7 + shift) % 256);
        }
    }
    std::mt19937 random(64);
    for (int i = 0; i < 64 * 64; ++i) {
        text += static_cast<char>(random() % 256);
    }
    const std::size_t blocks = text.size() / TextBlockBytes;
    for (const bool utf8 : {false, true}) {
        std::vector<TextBlockBits> bits(blocks);
        GetParam().classify(text.data(), blocks, utf8, bits.data());
        for (std::size_t b = 0; b < blocks; ++b) {
            SCOPED_TRACE(testing::Message() << "block " << b << ", UTF-8 " << utf8);
            const TextBlockBits expected = expectedBits(text.data() + b * TextBlockBytes, utf8);
            ASSERT_EQ(bits[b].controls, expected.controls);
            if (utf8) {
                ASSERT_EQ(bits[b].continuations, expected.continuations);
                ASSERT_EQ(bits[b].continuationCount, expected.continuationCount);
                ASSERT_EQ(bits[b].leads, expected.leads);
                ASSERT_EQ(bits[b].neverNarrow, expected.neverNarrow);
            }
        }
    }
}

// Outside UTF-8 the line index keeps what it counted of the block before; only the controls are
// written, and no block past `count`.
TEST_P(TextBlocksTest, OutsideUtf8OnlyTheControlsOfTheBlocksAskedForAreWritten) {
    std::string text(3 * TextBlockBytes, '\xC3');
    text[5] = '\n';
    text[TextBlockBytes + 9] = '\t';
    const TextBlockBits kept{~std::uint64_t{0}, 1, 2, 3, 4};
    std::vector<TextBlockBits> bits(3, kept);
    GetParam().classify(text.data(), 2, false, bits.data());
    EXPECT_EQ(bits[0].controls, std::uint64_t{1} << 5);
    EXPECT_EQ(bits[1].controls, std::uint64_t{1} << 9);
    for (const TextBlockBits& b : bits) {
        EXPECT_EQ(b.continuations, 1u);
        EXPECT_EQ(b.continuationCount, 2u);
        EXPECT_EQ(b.leads, 3u);
        EXPECT_EQ(b.neverNarrow, 4u);
    }
    EXPECT_EQ(bits[2].controls, kept.controls);
}

// The tests above run each way listed; one left out would reach users untested.
TEST(TextBlockClassifiers, EveryWayThisProcessorCanRunIsListed) {
    std::vector<std::string> names;
    for (const TextBlockClassifier& way : availableTextBlockClassifiers()) {
        names.emplace_back(way.name);
    }
    std::vector<std::string> expected{"portable"};
#if defined(__x86_64__)
    expected.emplace_back("sse2");
    if (cpuFeatures().avx2 && cpuFeatures().popcnt) {
        expected.emplace_back("avx2");
    }
#endif
    EXPECT_EQ(names, expected);
}

// The classifier's shortcut to one cell a character holds only if every zero-width character of
// two bytes has a lead that the classifier takes out.
TEST(TextBlockClassifiers, TakeOutTheLeadOfEveryTwoByteZeroWidthCharacter) {
    for (char32_t code = 0x80; code < 0x800; ++code) {
        std::string bytes;
        appendUtf8(bytes, code);
        if (isZeroWidthCharacter(code)) {
            EXPECT_TRUE(mayLeadZeroWidth(static_cast<unsigned char>(bytes[0])))
                << "U+" << std::hex << static_cast<std::uint32_t>(code);
        }
    }
    // Latin, Greek and the Cyrillic of Russian stay on the shortcut.
    for (const char32_t letter : {U'é', U'Ω', U'Ж', U'ё', U'ѣ'}) {
        std::string bytes;
        appendUtf8(bytes, letter);
        EXPECT_FALSE(mayLeadZeroWidth(static_cast<unsigned char>(bytes[0])));
    }
}

}  // namespace
}  // namespace tarvel
