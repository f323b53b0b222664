#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarvel {

// The inner loops of PatternScanner, one set for each instruction set, each in a file of its own:
// plain C++ for every processor (ScanKernelsPortable.cpp), SSE2 that every x86-64 processor has
// (ScanKernelsSse2.cpp) and AVX2 where the processor has it (ScanKernelsAvx2.cpp). Every set gives
// the same results; the scanner takes the fastest one here unless told which.
struct ScanKernels {
    // The byte that matches itself and the zero byte: (byte | Blank) == Blank for just these two.
    static constexpr std::uint8_t Blank = 0x20;

    // A place of the pattern whose byte is tested at every position by (byte | orMask) == value:
    // orMask is 0 for one byte, Blank for a blank (a blank or a zero byte), the bits in which the
    // bytes of a wider set differ (either case).
    struct FilterByte {
        std::size_t at;
        std::uint8_t value;
        std::uint8_t orMask;

        bool passes(const char* position) const {
            return (static_cast<std::uint8_t>(position[at]) | orMask) == value;
        }
    };

    // Skips from `p` the positions that fail the two filter bytes, many at a time, and gives the
    // first block of positions where some pass, with `mask` bit i set for position p + i. With
    // fewer than 32 positions left up to `lastStart` it gives their first one and a zero mask.
    //
    // The vector filters test the rarest byte `a` alone first, which is cheaper, and both bytes
    // only from a block where it occurs, for `stint` positions. Where the rarest byte is common in
    // these bytes (base64 holds every one of its 64 characters in most blocks), the test of it
    // alone is wasted work: each stint that it starts doubles the next, and each block without it
    // halves it. `stint` carries that over from one call to the next; it starts at MinPairStint.
    using PairFilter = std::int64_t (*)(const char* bytes, std::int64_t p, std::int64_t lastStart,
                                        const FilterByte& a, const FilterByte& b,
                                        std::uint64_t& mask, std::int64_t& stint);
    // Skips from `p` the blocks of 64 bytes that hold no blank or zero byte, and gives the first
    // block that holds one, or the first position with fewer than 64 bytes left before `end`.
    using BlankSkipper = std::int64_t (*)(const char* bytes, std::int64_t p, std::int64_t end);
    // Bit i set when byte i of the 64 from `at` is a blank or a zero byte.
    using BlankMasker = std::uint64_t (*)(const char* at);
    // Whether the `size` bytes from `at` match by the rule (byte | blankMask) == pattern byte, the
    // mask of each offset being its set's orMask. `pattern` and `blankMask` are padded with 16
    // zero bytes; `available` bytes may be read from `at`, at least `size`.
    using Matcher = bool (*)(const char* at, std::int64_t available, const char* pattern,
                             const char* blankMask, std::size_t size);

    static constexpr std::int64_t MinPairStint = 128;
    static constexpr std::int64_t MaxPairStint = 8192;
    static void lengthenStint(std::int64_t& stint) { stint = std::min(2 * stint, MaxPairStint); }
    static void shortenStint(std::int64_t& stint) { stint = std::max(stint / 2, MinPairStint); }

    // Skips blocks of 64 bytes by a set's mask of their blanks and zero bytes, for the sets
    // whose mask is no dearer than a test of the whole block.
    template <std::uint64_t (*blankMaskOf)(const char*)>
    static std::int64_t skipBlanklessByMask(const char* bytes, std::int64_t p, std::int64_t end) {
        for (; p + 64 <= end; p += 64) {
            if (blankMaskOf(bytes + p) != 0) {
                break;
            }
        }
        return p;
    }

    // The comparison that every set falls back to for the last few bytes.
    static bool matchesByteByByte(const char* at, const char* pattern, const char* blankMask,
                                  std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            if ((at[i] | blankMask[i]) != pattern[i]) {
                return false;
            }
        }
        return true;
    }

    const char* name;
    PairFilter filterPair;
    BlankSkipper skipBlankless;
    BlankMasker blankMask;
    Matcher matches;
};

// Plain C++, compiled for every target.
const ScanKernels& portableScanKernels();
#if defined(__x86_64__)
const ScanKernels& sse2ScanKernels();
// Only for a processor with AVX2 (cpuFeatures().avx2).
const ScanKernels& avx2ScanKernels();
#endif

// The sets this processor can run, the portable one first and the fastest last, so that tests and
// fuzzing can run each of them.
std::vector<const ScanKernels*> availableScanKernels();
// The fastest set this processor can run, chosen once.
const ScanKernels& bestScanKernels();

}  // namespace tarvel
