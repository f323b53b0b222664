// The bit masks of 64-byte blocks that the line index's pass reads, against their definition byte
// by byte, in the build for this processor and in the one for every processor.
#include "text/TextBlocks.h"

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
        if (b >= 0xE0 || b == 0xC0 || b == 0xC1) {
            bits.neverNarrow |= bit;
        }
    }
    return bits;
}

TEST(TextBlocks, EveryByteValueIsClassifiedAsDefined) {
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
        for (const auto classify : {classifyTextBlocks, classifyTextBlocksBaseline}) {
            std::vector<TextBlockBits> bits(blocks);
            classify(text.data(), blocks, utf8, bits.data());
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
}

}  // namespace
}  // namespace tarvel
