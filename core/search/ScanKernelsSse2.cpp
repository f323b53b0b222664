// The scan's kernels with SSE2, which every x86-64 processor has: 16 bytes an instruction.
#include "search/ScanKernels.h"

#include <immintrin.h>

namespace tarvel {

namespace {

using FilterByte = ScanKernels::FilterByte;

// Positions from `at` whose filter byte passes, one lane each.
inline __m128i passesSse2(const char* at, const FilterByte& f) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + f.at));
    return _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(static_cast<char>(f.orMask))),
                          _mm_set1_epi8(static_cast<char>(f.value)));
}

inline std::uint64_t candidatesSse2(const char* at, const FilterByte& a, const FilterByte& b) {
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_and_si128(passesSse2(at, a), passesSse2(at, b))));
}

// `Masked` where the rarest place is a set of more than one byte (either case), whose test then
// needs its mask; a text's rarest byte is never a blank (a blank ranks below every other byte), so
// the search of a text goes without.
template <bool Masked>
std::int64_t filterPairSse2Of(const char* bytes, std::int64_t p, std::int64_t lastStart,
                              const FilterByte& a, const FilterByte& b, std::uint64_t& mask,
                              std::int64_t& stint) {
    // The rarest place alone 64 positions at a time.
    const __m128i rare = _mm_set1_epi8(static_cast<char>(a.value));
    const __m128i rareMask = _mm_set1_epi8(static_cast<char>(a.orMask));
    const auto rareAt = [&](const __m128i* at) {
        const __m128i v = _mm_loadu_si128(at);
        return _mm_cmpeq_epi8(Masked ? _mm_or_si128(v, rareMask) : v, rare);
    };
    // A call that follows one which stopped in a stint of the pair goes on with the pair.
    bool resume = stint > ScanKernels::MinPairStint;
    while (p + 63 <= lastStart) {
        if (!resume) {
            const auto* at = reinterpret_cast<const __m128i*>(bytes + p + a.at);
            const __m128i any = _mm_or_si128(_mm_or_si128(rareAt(at), rareAt(at + 1)),
                                             _mm_or_si128(rareAt(at + 2), rareAt(at + 3)));
            if (_mm_movemask_epi8(any) == 0) {
                p += 64;
                ScanKernels::shortenStint(stint);
                continue;
            }
        }
        resume = false;
        for (const std::int64_t stintEnd = p + stint; p < stintEnd && p + 31 <= lastStart;
             p += 32) {
            mask = candidatesSse2(bytes + p, a, b) | candidatesSse2(bytes + p + 16, a, b) << 16;
            if (mask != 0) {
                return p;
            }
        }
        ScanKernels::lengthenStint(stint);
    }
    for (; p + 31 <= lastStart; p += 32) {
        mask = candidatesSse2(bytes + p, a, b) | candidatesSse2(bytes + p + 16, a, b) << 16;
        if (mask != 0) {
            return p;
        }
    }
    mask = 0;
    return p;
}

std::int64_t filterPairSse2(const char* bytes, std::int64_t p, std::int64_t lastStart,
                            const FilterByte& a, const FilterByte& b, std::uint64_t& mask,
                            std::int64_t& stint) {
    return a.orMask == 0 ? filterPairSse2Of<false>(bytes, p, lastStart, a, b, mask, stint)
                         : filterPairSse2Of<true>(bytes, p, lastStart, a, b, mask, stint);
}

std::uint64_t blankMaskSse2(const char* at) {
    const __m128i blank = _mm_set1_epi8(ScanKernels::Blank);
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        const auto lanes = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, blank), blank)));
        mask |= std::uint64_t{lanes} << (16 * i);
    }
    return mask;
}

// Whether the 16 bytes from `at` match the text's 16 from `pattern` in the lanes of `lanes`.
inline bool chunkMatches(const char* at, const char* pattern, const char* blankMask,
                         std::uint32_t lanes) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern));
    const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(blankMask));
    const auto equal = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(bytes, mask), text)));
    return (equal & lanes) == lanes;
}

bool matchesSse2(const char* at, std::int64_t available, const char* pattern, const char* blankMask,
                 std::size_t size) {
    if (size >= 16) {
        std::size_t i = 0;
        for (; i + 16 <= size; i += 16) {
            if (!chunkMatches(at + i, pattern + i, blankMask + i, 0xFFFF)) {
                return false;
            }
        }
        // The last bytes in one compare that overlaps the one before it.
        const std::size_t last = size - 16;
        return i == size || chunkMatches(at + last, pattern + last, blankMask + last, 0xFFFF);
    }
    if (available >= 16) {
        return chunkMatches(at, pattern, blankMask, (1u << size) - 1);
    }
    return ScanKernels::matchesByteByByte(at, pattern, blankMask, size);
}

}  // namespace

const ScanKernels& sse2ScanKernels() {
    static const ScanKernels set{"sse2", filterPairSse2,
                                 ScanKernels::skipBlanklessByMask<blankMaskSse2>, blankMaskSse2,
                                 matchesSse2};
    return set;
}

}  // namespace tarvel
