// The scan's kernels with AVX2: 32 bytes an instruction. Compiled for the build's x86-64 target,
// with each function marked for AVX2, and called only where the processor has it.
#include "search/ScanKernels.h"

#include <immintrin.h>

namespace tarvel {

namespace {

using FilterByte = ScanKernels::FilterByte;

__attribute__((target("avx2"))) inline __m256i passesAvx2(const char* at, const FilterByte& f,
                                                          __m256i orMask, __m256i value) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + f.at));
    return _mm256_cmpeq_epi8(_mm256_or_si256(bytes, orMask), value);
}

// The filter bytes of both kinds at 32 positions from `at`.
struct PairAvx2 {
    __m256i orA, valueA, orB, valueB;
};

__attribute__((target("avx2"))) inline __m256i candidatesAvx2(const char* at, const FilterByte& a,
                                                              const FilterByte& b,
                                                              const PairAvx2& v) {
    return _mm256_and_si256(passesAvx2(at, a, v.orA, v.valueA), passesAvx2(at, b, v.orB, v.valueB));
}

// The positions of the 64 from `at` where both filter bytes pass, one bit each. The two halves
// share one branch, as a block with a candidate is rare.
__attribute__((target("avx2"))) inline std::uint64_t candidates64Avx2(const char* at,
                                                                      const FilterByte& a,
                                                                      const FilterByte& b,
                                                                      const PairAvx2& v) {
    const __m256i low = candidatesAvx2(at, a, b, v);
    const __m256i high = candidatesAvx2(at + 32, a, b, v);
    if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high))) {
        return 0;
    }
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

// The lanes of the 32 bytes from `at` that pass the rarest place's test.
template <bool Masked>
__attribute__((target("avx2"))) inline __m256i rareAvx2(const __m256i* at, const PairAvx2& v) {
    const __m256i bytes = _mm256_loadu_si256(at);
    return _mm256_cmpeq_epi8(Masked ? _mm256_or_si256(bytes, v.orA) : bytes, v.valueA);
}

// `Masked` where the rarest place is a set of more than one byte (either case), whose test then
// needs its mask; a text's rarest byte is never a blank (a blank ranks below every other byte), so
// the search of a text goes without.
template <bool Masked>
__attribute__((target("avx2"))) std::int64_t filterPairAvx2Of(
    const char* bytes, std::int64_t p, std::int64_t lastStart, const FilterByte& a,
    const FilterByte& b, std::uint64_t& mask, std::int64_t& stint) {
    const PairAvx2 v{_mm256_set1_epi8(static_cast<char>(a.orMask)),
                     _mm256_set1_epi8(static_cast<char>(a.value)),
                     _mm256_set1_epi8(static_cast<char>(b.orMask)),
                     _mm256_set1_epi8(static_cast<char>(b.value))};
    // The rarest place alone 128 positions at a time.
    // A call that follows one which stopped in a stint of the pair goes on with the pair.
    bool resume = stint > ScanKernels::MinPairStint;
    while (p + 127 <= lastStart) {
        if (!resume) {
            const auto* at = reinterpret_cast<const __m256i*>(bytes + p + a.at);
            const __m256i any = _mm256_or_si256(
                _mm256_or_si256(rareAvx2<Masked>(at, v), rareAvx2<Masked>(at + 1, v)),
                _mm256_or_si256(rareAvx2<Masked>(at + 2, v), rareAvx2<Masked>(at + 3, v)));
            if (_mm256_testz_si256(any, any)) {
                p += 128;
                ScanKernels::shortenStint(stint);
                continue;
            }
        }
        resume = false;
        for (const std::int64_t stintEnd = p + stint; p < stintEnd && p + 63 <= lastStart;
             p += 64) {
            if (const std::uint64_t found = candidates64Avx2(bytes + p, a, b, v); found != 0) {
                mask = found;
                return p;
            }
        }
        ScanKernels::lengthenStint(stint);
    }
    for (; p + 63 <= lastStart; p += 64) {
        if (const std::uint64_t found = candidates64Avx2(bytes + p, a, b, v); found != 0) {
            mask = found;
            return p;
        }
    }
    for (; p + 31 <= lastStart; p += 32) {
        mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(candidatesAvx2(bytes + p, a, b, v)));
        if (mask != 0) {
            return p;
        }
    }
    mask = 0;
    return p;
}

__attribute__((target("avx2"))) std::int64_t filterPairAvx2(
    const char* bytes, std::int64_t p, std::int64_t lastStart, const FilterByte& a,
    const FilterByte& b, std::uint64_t& mask, std::int64_t& stint) {
    return a.orMask == 0 ? filterPairAvx2Of<false>(bytes, p, lastStart, a, b, mask, stint)
                         : filterPairAvx2Of<true>(bytes, p, lastStart, a, b, mask, stint);
}

// The lanes of the 32 bytes from `at` that are a blank or a zero byte.
__attribute__((target("avx2"))) inline __m256i blanksAvx2(const char* at, __m256i blank) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_cmpeq_epi8(_mm256_or_si256(v, blank), blank);
}

__attribute__((target("avx2"))) std::uint64_t blankMaskAvx2(const char* at) {
    const __m256i blank = _mm256_set1_epi8(ScanKernels::Blank);
    const auto lowLanes = static_cast<std::uint32_t>(_mm256_movemask_epi8(blanksAvx2(at, blank)));
    const auto highLanes =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(blanksAvx2(at + 32, blank)));
    return lowLanes | std::uint64_t{highLanes} << 32;
}

__attribute__((target("avx2"))) std::int64_t skipBlanklessAvx2(const char* bytes, std::int64_t p,
                                                               std::int64_t end) {
    const __m256i blank = _mm256_set1_epi8(ScanKernels::Blank);
    // 128 bytes a test while none is a blank, then 64 to find the block that holds one.
    for (; p + 128 <= end; p += 128) {
        const __m256i any = _mm256_or_si256(
            _mm256_or_si256(blanksAvx2(bytes + p, blank), blanksAvx2(bytes + p + 32, blank)),
            _mm256_or_si256(blanksAvx2(bytes + p + 64, blank), blanksAvx2(bytes + p + 96, blank)));
        if (!_mm256_testz_si256(any, any)) {
            break;
        }
    }
    for (; p + 64 <= end; p += 64) {
        const __m256i any =
            _mm256_or_si256(blanksAvx2(bytes + p, blank), blanksAvx2(bytes + p + 32, blank));
        if (!_mm256_testz_si256(any, any)) {
            break;
        }
    }
    return p;
}

}  // namespace

const ScanKernels& avx2ScanKernels() {
    // Sixteen bytes at a time are as fast for the full comparison, which few positions reach.
    static const ScanKernels set{"avx2", filterPairAvx2, skipBlanklessAvx2, blankMaskAvx2,
                                 sse2ScanKernels().matches};
    return set;
}

}  // namespace tarvel
