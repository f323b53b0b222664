/*
 * Copies bytes into a text with each zero byte turned into a blank, and tells whether the text
 * changed, so a caller can skip a needless redraw. The public overloads pick the AVX2 loop when
 * the processor has it and the portable loop otherwise; the AVX2 loop hands its last bytes to the
 * portable one. One overload also records where the zero bytes were, since the text no longer
 * shows it.
 */
#include "engine/BufferToText.h"

#include "text/CpuFeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarvel {

namespace {

// Branchless so that the compiler vectorises it: (b == 0) << 5 adds 32 to zero bytes only.
inline unsigned char blankForZero(unsigned char b) {
    return static_cast<unsigned char>(b | ((b == 0) << 5));
}

// `zeroMasks` needs one word per started 32 bytes; bit j of word k stands for byte 32 * k + j. A
// zero at byte 37 sets bit 5 of word 1.
template <bool MarkZeros>
bool convertPortable(const unsigned char* src, unsigned char* dst, std::size_t count,
                     std::uint32_t* zeroMasks) {
    unsigned char difference = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char c = blankForZero(src[i]);
        difference |= static_cast<unsigned char>(c ^ dst[i]);
        dst[i] = c;
    }
    if constexpr (MarkZeros) {
        // Reads the source again after the text is written, so the two must not overlap, or the
        // zeros would already be blanks.
        for (std::size_t k = 0; k * 32 < count; ++k) {
            std::uint32_t mask = 0;
            for (std::size_t j = 0; j < 32 && k * 32 + j < count; ++j) {
                mask |= static_cast<std::uint32_t>(src[k * 32 + j] == 0) << j;
            }
            zeroMasks[k] = mask;
        }
    }
    return difference != 0;
}

#if defined(__x86_64__)
// 32 bytes at a time where the processor has AVX2: half the instructions of the baseline's loop.
template <bool MarkZeros>
__attribute__((target("avx2"))) bool convertAvx2(const unsigned char* src, unsigned char* dst,
                                                 std::size_t count, std::uint32_t* zeroMasks) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i blank = _mm256_set1_epi8(' ');
    __m256i difference = zero;
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i isZero = _mm256_cmpeq_epi8(v, zero);
        const __m256i c = _mm256_or_si256(v, _mm256_and_si256(isZero, blank));
        auto* out = reinterpret_cast<__m256i*>(dst + i);
        // The old text must be loaded before the store below overwrites it.
        difference = _mm256_or_si256(difference, _mm256_xor_si256(c, _mm256_loadu_si256(out)));
        _mm256_storeu_si256(out, c);
        if constexpr (MarkZeros) {
            zeroMasks[i / 32] = static_cast<std::uint32_t>(_mm256_movemask_epi8(isZero));
        }
    }
    // `i` is a multiple of 32 here, so the remaining masks continue at a whole word.
    const bool tailDiffers = convertPortable<MarkZeros>(src + i, dst + i, count - i,
                                                        MarkZeros ? zeroMasks + i / 32 : nullptr);
    return tailDiffers || _mm256_testz_si256(difference, difference) == 0;
}
#endif

}  // namespace

// Fits the text to `count`, a negative count giving an empty one. The old length is compared
// before resizing, as a text that only got shorter would show no changed characters.
bool BufferToText(const char* buffer, std::int64_t count, std::string& text) {
    const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    const bool lengthChanged = text.size() != n;
    text.resize(n);
    const bool charsChanged = BufferToText(buffer, n, text, 0);
    return lengthChanged || charsChanged;
}

// Writes from position `at` without resizing: the text must already hold at + count characters.
bool BufferToText(const char* buffer, std::size_t count, std::string& text, std::size_t at) {
    const auto* src = reinterpret_cast<const unsigned char*>(buffer);
    auto* dst = reinterpret_cast<unsigned char*>(text.data() + at);
#if defined(__x86_64__)
    if (cpuFeatures().avx2) {
        return convertAvx2<false>(src, dst, count, nullptr);
    }
#endif
    return convertPortable<false>(src, dst, count, nullptr);
}

bool BufferToText(const char* buffer, std::size_t count, std::string& text, std::size_t at,
                  std::uint32_t* zeroMasks) {
    const auto* src = reinterpret_cast<const unsigned char*>(buffer);
    auto* dst = reinterpret_cast<unsigned char*>(text.data() + at);
#if defined(__x86_64__)
    if (cpuFeatures().avx2) {
        return convertAvx2<true>(src, dst, count, zeroMasks);
    }
#endif
    return convertPortable<true>(src, dst, count, zeroMasks);
}

// Works in place and reports no change.
void zerosToBlanks(char* bytes, std::size_t count) {
    auto* p = reinterpret_cast<unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i) {
        p[i] = blankForZero(p[i]);
    }
}

}  // namespace tarvel
