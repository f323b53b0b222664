// The scanner with every set of kernels this machine can run (the portable one everywhere, SSE2 on
// x86-64, AVX2 where the processor has it), against the match rule applied byte by byte: the
// rows of the rule, every place around the edges of the kernels' blocks, runs of blanks, and
// long stretches where the rarest byte of the text is rare or common.
#include "SearchTestBytes.h"
#include "SearchTestPatterns.h"
#include "search/PatternScanner.h"
#include "search/ScanKernels.h"
#include "text/CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {
namespace {

using test::naiveFind;
using test::ScanCase;
using test::ScanCases;

class PatternScannerTest : public testing::TestWithParam<const ScanKernels*> {
protected:
    // The first occurrence in bytes[from, end) by the scanner with this set of kernels, as an
    // offset in `bytes`, or -1.
    std::int64_t find(std::string_view bytes, std::int64_t from, std::string_view pattern) const {
        from = std::min(from, static_cast<std::int64_t>(bytes.size()));
        // A copy of just the bytes searched, so that a kernel reading past them is caught by the
        // address sanitizer.
        const std::vector<char> searched(bytes.begin() + from, bytes.end());
        const std::int64_t hit =
            PatternScanner(pattern, *GetParam()).find(searched.data(), std::ssize(searched));
        return hit < 0 ? -1 : from + hit;
    }
    // The same for a search mode's pattern.
    std::int64_t find(std::string_view bytes, std::int64_t from,
                      const PatternScanner& scanner) const {
        from = std::min(from, static_cast<std::int64_t>(bytes.size()));
        const std::vector<char> searched(bytes.begin() + from, bytes.end());
        const std::int64_t hit = scanner.find(searched.data(), std::ssize(searched));
        return hit < 0 ? -1 : from + hit;
    }
};

INSTANTIATE_TEST_SUITE_P(EveryKernelSet, PatternScannerTest,
                         testing::ValuesIn(availableScanKernels()),
                         [](const testing::TestParamInfo<const ScanKernels*>& set) {
                             return std::string(set.param->name);
                         });

TEST_P(PatternScannerTest, FollowsTheMatchRule) {
    for (const ScanCase& c : ScanCases) {
        const auto [bytes, expected] = c.parse();
        // Each row alone, and amid filler long enough for blocks of 32, 64 and 128 positions.
        for (const std::int64_t filler : {0, 40, 200}) {
            const std::string padding(static_cast<std::size_t>(filler), '.');
            EXPECT_EQ(find(padding + bytes + padding, c.from + filler, c.pattern),
                      expected < 0 ? -1 : expected + filler)
                << "markup \"" << c.markup << "\", pattern \"" << c.pattern << "\", filler "
                << filler;
        }
    }
}

// The kernels look at 16, 32, 64 or 128 positions at a time and leave the last few to the find
// loop; the full comparison loads 16 bytes at a time, overlapping at the end or reading past a
// short text. An occurrence is found at every place of buffers that end around each of those
// widths, for texts shorter and longer than one load, with blanks that the bytes hold as zero
// bytes, amid filler that is either plain or full of near misses.
TEST_P(PatternScannerTest, FindsAnOccurrenceAtEveryPlaceAroundTheEdgesOfBlocks) {
    std::mt19937 random(20260301);
    const std::string alphabet = "abcQ ";
    for (const std::size_t m : {1, 2, 3, 15, 16, 17, 31, 33, 64, 65, 100}) {
        std::string pattern;
        for (std::size_t i = 0; i < m; ++i) {
            pattern += alphabet[random() % alphabet.size()];
        }
        // In the bytes, every other blank of the text is a zero byte.
        std::string occurrence = pattern;
        for (std::size_t i = 0; i < m; i += 2) {
            if (occurrence[i] == ' ') {
                occurrence[i] = '\0';
            }
        }
        // The text with its last byte changed, repeated: each copy passes most filters.
        std::string nearMiss = pattern;
        nearMiss.back() = nearMiss.back() == 'a' ? 'b' : 'a';
        for (const bool plain : {true, false}) {
            for (const std::size_t tail :
                 {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200}) {
                const std::size_t count = m + tail;
                std::string filler;
                while (filler.size() < count) {
                    filler += plain ? std::string(1, '.') : nearMiss;
                }
                filler.resize(count);
                for (std::size_t at = 0; at + m <= count; ++at) {
                    const std::string bytes = test::withText(filler, at, occurrence);
                    const std::int64_t expected = naiveFind(bytes, 0, pattern);
                    ASSERT_LE(expected, static_cast<std::int64_t>(at));
                    ASSERT_EQ(find(bytes, 0, pattern), expected)
                        << "text of " << m << " bytes at " << at << " of " << count
                        << (plain ? " plain bytes" : " bytes of near misses");
                }
                // And none where there is none.
                ASSERT_EQ(find(filler, 0, pattern), naiveFind(filler, 0, pattern))
                    << "text of " << m << " bytes, none in " << count;
            }
        }
    }
}

// A text of blanks only is a run of blank and zero bytes, looked for 64 bytes at a time: runs
// that end, begin or lie inside a block, or go on over several, one byte too short or just long
// enough.
TEST_P(PatternScannerTest, FindsRunsOfBlanksAndZeroBytes) {
    std::mt19937 random(20260302);
    int found = 0;
    int missed = 0;
    for (const std::size_t m : {1, 2, 7, 63, 64, 65, 100, 130, 200}) {
        const std::string pattern(m, ' ');
        for (int trial = 0; trial < 40; ++trial) {
            std::string bytes(std::uniform_int_distribution<std::size_t>(0, 700)(random), 'x');
            // A few runs, each of blanks, zero bytes or both, around the length of the text.
            for (int run = 0; run < 3 && !bytes.empty(); ++run) {
                const std::size_t at = random() % bytes.size();
                const std::size_t length = std::min<std::size_t>(
                    bytes.size() - at, m - std::min<std::size_t>(m, 2) + random() % 5);
                const int kind = static_cast<int>(random() % 3);
                for (std::size_t i = at; i < at + length; ++i) {
                    bytes[i] = kind == 0 || (kind == 2 && random() % 2 == 0) ? ' ' : '\0';
                }
            }
            const auto from = static_cast<std::int64_t>(random() % (bytes.size() / 2 + 1));
            const std::int64_t expected = naiveFind(bytes, from, pattern);
            ++(expected < 0 ? missed : found);
            EXPECT_EQ(find(bytes, from, pattern), expected)
                << "run of " << m << " in " << bytes.size() << " bytes from " << from;
        }
        // A run of exactly the text's length ending at every place around a block's end.
        for (std::size_t end = m; end <= m + 130; ++end) {
            std::string bytes(m + 200, 'x');
            std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(end - m), m, '\0');
            EXPECT_EQ(find(bytes, 0, pattern), static_cast<std::int64_t>(end - m))
                << "run of " << m << " ending at " << end;
            bytes[end - 1] = 'x';
            EXPECT_EQ(find(bytes, 0, pattern), naiveFind(bytes, 0, pattern))
                << "run one short of " << m << " ending at " << end;
        }
    }
    EXPECT_GT(found, 60);
    EXPECT_GT(missed, 60);
}

// The kernels test the text's rarest byte alone first and both filter bytes only near it, for
// longer or shorter stretches as that byte proves common or rare. Whatever they skip, the first
// occurrence must be the one a byte-by-byte comparison finds, in long runs of bytes where the
// rarest byte is very rare, rare, common or nearly everywhere.
TEST_P(PatternScannerTest, FindsTheFirstOccurrenceHoweverRareTheRarestByteIs) {
    std::mt19937 random(20261217);
    const std::string common = "etaoin s\n";
    std::uniform_int_distribution<std::size_t> pickCommon(0, common.size() - 1);
    int found = 0;
    int missed = 0;
    for (const double density : {0.0002, 0.005, 0.1, 0.9}) {
        std::bernoulli_distribution rare(density);
        std::string bytes(64 * 1024, '\0');
        for (char& b : bytes) {
            b = rare(random) ? 'Q' : common[pickCommon(random)];
        }
        const auto n = static_cast<std::int64_t>(bytes.size());
        std::uniform_int_distribution<std::int64_t> pickAt(0, n - 1);
        std::uniform_int_distribution<std::int64_t> pickLength(2, 24);
        for (int trial = 0; trial < 80; ++trial) {
            const std::int64_t length = pickLength(random);
            // Half cut from the bytes, so they occur; half made up, holding the rare byte.
            std::string pattern;
            if (trial % 2 == 0) {
                const std::int64_t at = std::min(pickAt(random), n - length);
                pattern =
                    bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
            } else {
                for (std::int64_t i = 0; i < length; ++i) {
                    pattern += common[pickCommon(random)];
                }
                pattern[static_cast<std::size_t>(pickAt(random) % length)] = 'Q';
            }
            const std::int64_t from = pickAt(random) / 4;
            const std::int64_t expected = naiveFind(bytes, from, pattern);
            ++(expected < 0 ? missed : found);
            EXPECT_EQ(find(bytes, from, pattern), expected)
                << "density " << density << ", pattern \"" << pattern << "\", from " << from;
        }
    }
    EXPECT_GT(found, 150);
    EXPECT_GT(missed, 50);
}

// The pattern of each search mode: sets of bytes per offset whose test needs their mask in the
// rarest place too (either case), places confirmed by the pattern's own rule (UTF-8 pairs that
// differ in both bytes, code page pairs more than one bit apart), "??" and zero bytes. Found as
// that rule finds them amid dense near misses, and in long runs where the pattern's bytes are
// very rare, rare or common, so that the kernels skip blocks on the rarest place alone.
TEST_P(PatternScannerTest, FindsThePatternOfEveryModeAsItsOwnRuleDoes) {
    std::mt19937 random(20261221);
    const std::string common = "etaoin s\n";
    int found = 0;
    int missed = 0;
    for (const test::PatternRow& row : test::patternsOfEveryMode()) {
        SCOPED_TRACE(row.what);
        const PatternScanner scanner(row.pattern, *GetParam());
        for (const double density : {-1.0, 0.0005, 0.01, 0.2}) {
            std::string bytes;
            if (density < 0) {
                bytes = test::bytesAround(row.pattern, 100 + random() % 2000, random);
            } else {
                std::bernoulli_distribution near(density);
                bytes.resize(20'000 + random() % 500);
                for (char& b : bytes) {
                    const std::string occurrence = test::occurrenceOf(row.pattern, random);
                    b = near(random) ? occurrence[random() % occurrence.size()]
                                     : common[random() % common.size()];
                }
                for (int planted = 0; planted < 2; ++planted) {
                    bytes = test::withText(bytes, random() % (bytes.size() - row.pattern.size()),
                                           test::occurrenceOf(row.pattern, random));
                }
            }
            const std::vector<std::int64_t> starts = test::naiveStarts(bytes, row.pattern);
            for (int trial = 0; trial < 20; ++trial) {
                const auto from = static_cast<std::int64_t>(random() % (bytes.size() + 1));
                const std::int64_t expected = test::naiveFirst(starts, from);
                ++(expected < 0 ? missed : found);
                ASSERT_EQ(find(bytes, from, scanner), expected)
                    << "density " << density << ", from " << from << " of " << bytes.size();
            }
        }
    }
    EXPECT_GT(found, 600);
    EXPECT_GT(missed, 100);
}

// The tests above run each set listed here; a set left out would reach users untested.
TEST(ScanKernelSets, EverySetThisProcessorCanRunIsListedAndTheFastestIsUsed) {
    std::vector<std::string> names;
    for (const ScanKernels* set : availableScanKernels()) {
        names.emplace_back(set->name);
    }
    std::vector<std::string> expected{"portable"};
#if defined(__x86_64__)
    expected.emplace_back("sse2");
    if (cpuFeatures().avx2) {
        expected.emplace_back("avx2");
    }
#endif
    EXPECT_EQ(names, expected);
    EXPECT_EQ(&bestScanKernels(), availableScanKernels().back());
    std::cout << "kernel sets run here:";
    for (const std::string& name : names) {
        std::cout << ' ' << name;
    }
    std::cout << '\n';
}

}  // namespace
}  // namespace tarvel
