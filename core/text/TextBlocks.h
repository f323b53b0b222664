#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvel {

// The bytes of a block of 64 of the text as bit masks, bit k for byte k: what the line index's
// pass needs to know of them.
struct TextBlockBits {
    // Line feeds, carriage returns and tabs.
    std::uint64_t controls = 0;
    // The rest is counted for UTF-8 only. Continuation bytes, 10xxxxxx, and how many they are.
    std::uint64_t continuations = 0;
    std::uint32_t continuationCount = 0;
    // Bytes of 0xC2 or more: the leads of characters of two bytes or more.
    std::uint64_t leads = 0;
    // Bytes that start no narrow character: 0xC0, 0xC1, 0xE0 or more, and the leads of two-byte
    // characters among which are combining marks (mayLeadZeroWidth).
    std::uint64_t neverNarrow = 0;
};

inline constexpr std::size_t TextBlockBytes = 64;

// Fills `bits[b]` for each of the `count` blocks of 64 bytes from `text`; with `utf8` false only
// their `controls`, leaving the rest as it was. Uses AVX2 where the processor has it, which takes
// half the instructions.
void classifyTextBlocks(const char* text, std::size_t count, bool utf8, TextBlockBits* bits);
// The same with the instructions of every processor of the build's target (SSE2 on x86-64, plain
// C++ elsewhere), which classifyTextBlocks falls back to.
void classifyTextBlocksBaseline(const char* text, std::size_t count, bool utf8,
                                TextBlockBits* bits);

// One way of classifying, by the instructions it uses.
struct TextBlockClassifier {
    const char* name;
    void (*classify)(const char* text, std::size_t count, bool utf8, TextBlockBits* bits);
};

// Every way this processor can run, plain C++ first and the one classifyTextBlocks takes last, so
// that tests can run each of them.
std::vector<TextBlockClassifier> availableTextBlockClassifiers();

}  // namespace tarvel
