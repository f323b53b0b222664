/*
 * Sorts the bytes of a text into bit masks, 64 bytes to a block, with the widest instructions the
 * processor offers. Both loops, one over 16-byte vectors and one over 32-byte AVX2 registers,
 * gather a raw mask for each byte class, piece by piece, into 64-bit words. For UTF-8 they pass
 * these to one shared function that combines them into the stored masks. The byte classes
 * themselves are spelled out in each loop, so a change to one must be made in the other too, or
 * the result would depend on the processor. Nothing is kept between calls.
 */
#include "text/TextBlocks.h"

#include "text/CpuFeatures.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarvel {

namespace {

// 16 bytes compared at once: SIMD on every common target, and still correct on any other.
using Vector = unsigned char __attribute__((vector_size(16)));

// Bit k set where the top bit of byte k of `v` is set.
std::uint64_t topBitsPortable(Vector v) {
    std::uint64_t bits = 0;
    for (int k = 0; k < 16; ++k) {
        // The shift leaves 0 or 1, so a comparison lane of 0xFF and a raw byte of 0x80 or more
        // both give one bit.
        bits |= std::uint64_t{static_cast<unsigned char>(v[k] >> 7)} << k;
    }
    return bits;
}

#if defined(__SSE2__)
std::uint64_t topBitsSse2(Vector v) {
    // The intrinsic puts the top bit of byte k into bit k of an int, and only the low 16 bits can
    // be set.
    return static_cast<std::uint16_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(v)));
}
#endif

using TopBits = std::uint64_t (*)(Vector);

// Without the popcnt instruction of later processors, std::popcount calls into the runtime
// library; this is the same count in a dozen instructions.
std::uint32_t bitCount(std::uint64_t x) {
    // Counts in pairs of bits, then in groups of four, then in bytes, and the multiplication adds
    // all bytes up in the top one. For 0xFF the steps give 0xAA, 0x44 and 0x08, so 8. The largest
    // sum, 64, still fits in a byte.
    x -= (x >> 1) & 0x5555'5555'5555'5555u;
    x = (x & 0x3333'3333'3333'3333u) + ((x >> 2) & 0x3333'3333'3333'3333u);
    x = (x + (x >> 4)) & 0x0F0F'0F0F'0F0F'0F0Fu;
    return static_cast<std::uint32_t>((x * 0x0101'0101'0101'0101u) >> 56);
}

// The UTF-8 masks from the top three bits of each byte, the bytes 0xC0 and 0xC1 and the leads
// that may start a zero-width character.
void setUtf8Bits(TextBlockBits& bits, std::uint64_t bit7, std::uint64_t bit6, std::uint64_t bit5,
                 std::uint64_t overlong, std::uint64_t markLeads) {
    // Top bits 11 mark a lead and 10 a continuation byte. So 0xD0 is a lead only, 0xE2 is also
    // never narrow through its bit 5, and 0xC0 is never narrow but no lead.
    const std::uint64_t leads = bit7 & bit6;
    bits.continuations = bit7 & ~bit6;
    bits.leads = leads & ~overlong;
    bits.neverNarrow = (leads & bit5) | overlong | markLeads;
}

// The same loop for every target; only the gathering of the top bits differs.
template <bool Utf8, TopBits topBits>
void classifyVectors(const char* text, std::size_t count, TextBlockBits* out) {
    for (std::size_t b = 0; b < count; ++b) {
        std::uint64_t controls = 0;
        std::uint64_t bit7 = 0;
        std::uint64_t bit6 = 0;
        std::uint64_t bit5 = 0;
        std::uint64_t overlong = 0;
        std::uint64_t markLeads = 0;
        for (unsigned k = 0; k < 4; ++k) {
            Vector v;
            // The copy allows `text` to have any alignment.
            std::memcpy(&v, text + TextBlockBytes * b + 16 * k, 16);
            const unsigned shift = 16 * k;
            const Vector control = (v == '\n') | (v == '\r') | (v == '\t');
            controls |= topBits(control) << shift;
            if constexpr (Utf8) {
                // Doubling a byte moves its next bit up to the top.
                const Vector twice = v + v;
                // Clearing the lowest bit lets one comparison match both 0xC0 and 0xC1.
                const Vector c0c1 = (v & 0xFE) == 0xC0;
                // mayLeadZeroWidth
                const Vector markLead = ((v & 0xFE) == 0xCC) | (v == 0xD2) | (v - 0xD6 < 10);
                bit7 |= topBits(v) << shift;
                bit6 |= topBits(twice) << shift;
                bit5 |= topBits(twice + twice) << shift;
                overlong |= topBits(c0c1) << shift;
                // The range test on 0xD6 needs unsigned lanes that wrap: 0xDF gives 9 and matches,
                // 0xE0 gives 10, and 0x41 wraps round to 107.
                markLeads |= topBits(markLead) << shift;
            }
        }
        TextBlockBits& bits = out[b];
        bits.controls = controls;
        if constexpr (Utf8) {
            setUtf8Bits(bits, bit7, bit6, bit5, overlong, markLeads);
            bits.continuationCount = bitCount(bits.continuations);
        }
    }
}

#if defined(__x86_64__)

__attribute__((target("avx2"))) inline std::uint64_t top(__m256i v) {
    // The int is negative when byte 31 has its top bit set. Without the cast to 32 unsigned bits,
    // widening it would set the upper 32 bits too and spoil the other half of the block's mask.
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

// The target attribute allows these instructions in this function alone while the rest is built
// for the baseline. It may run only after hasAvx2() has said yes.
template <bool Utf8>
__attribute__((target("avx2,popcnt"))) void classifyAvx2(const char* text, std::size_t count,
                                                         TextBlockBits* out) {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i tab = _mm256_set1_epi8('\t');
    const __m256i fe = _mm256_set1_epi8(static_cast<char>(0xFE));
    const __m256i c0 = _mm256_set1_epi8(static_cast<char>(0xC0));
    const __m256i cc = _mm256_set1_epi8(static_cast<char>(0xCC));
    const __m256i d2 = _mm256_set1_epi8(static_cast<char>(0xD2));
    const __m256i d6 = _mm256_set1_epi8(static_cast<char>(0xD6));
    const __m256i nine = _mm256_set1_epi8(9);
    for (std::size_t b = 0; b < count; ++b) {
        std::uint64_t controls = 0;
        std::uint64_t bit7 = 0;
        std::uint64_t bit6 = 0;
        std::uint64_t bit5 = 0;
        std::uint64_t overlong = 0;
        std::uint64_t markLeads = 0;
        for (unsigned k = 0; k < 2; ++k) {
            const __m256i v = _mm256_loadu_si256(
                reinterpret_cast<const __m256i*>(text + TextBlockBytes * b + 32 * k));
            const unsigned shift = 32 * k;
            const __m256i control =
                _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, lf), _mm256_cmpeq_epi8(v, cr)),
                                _mm256_cmpeq_epi8(v, tab));
            controls |= top(control) << shift;
            if constexpr (Utf8) {
                // AVX2 has no shift for byte lanes, so adding a byte to itself stands in for one.
                // 0xE2 becomes 0xC4 and then 0x88, with the top bit set each time, as bits 7, 6
                // and 5 of 0xE2 are.
                const __m256i twice = _mm256_add_epi8(v, v);
                bit7 |= top(v) << shift;
                bit6 |= top(twice) << shift;
                bit5 |= top(_mm256_add_epi8(twice, twice)) << shift;
                overlong |= top(_mm256_cmpeq_epi8(_mm256_and_si256(v, fe), c0)) << shift;
                // mayLeadZeroWidth: 0xCC, 0xCD, 0xD2, and 0xD6 to 0xDF (v - 0xD6 at most 9).
                const __m256i fromD6 = _mm256_sub_epi8(v, d6);
                // AVX2 orders bytes only as signed numbers, so "at most 9" is tested as the
                // unsigned minimum with 9 leaving the byte unchanged.
                const __m256i markLead =
                    _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(_mm256_and_si256(v, fe), cc),
                                                    _mm256_cmpeq_epi8(v, d2)),
                                    _mm256_cmpeq_epi8(_mm256_min_epu8(fromD6, nine), fromD6));
                markLeads |= top(markLead) << shift;
            }
        }
        TextBlockBits& bits = out[b];
        bits.controls = controls;
        if constexpr (Utf8) {
            setUtf8Bits(bits, bit7, bit6, bit5, overlong, markLeads);
            bits.continuationCount =
                static_cast<std::uint32_t>(__builtin_popcountll(bits.continuations));
        }
    }
}

#endif

void classifyPortable(const char* text, std::size_t count, bool utf8, TextBlockBits* bits) {
    utf8 ? classifyVectors<true, topBitsPortable>(text, count, bits)
         : classifyVectors<false, topBitsPortable>(text, count, bits);
}

#if defined(__x86_64__)
void classifyWithAvx2(const char* text, std::size_t count, bool utf8, TextBlockBits* bits) {
    utf8 ? classifyAvx2<true>(text, count, bits) : classifyAvx2<false>(text, count, bits);
}

// classifyAvx2 is compiled for both features, so one without the other is not enough.
bool hasAvx2() {
    return cpuFeatures().avx2 && cpuFeatures().popcnt;
}
#endif

}  // namespace

// Reads exactly `count` times 64 bytes and writes `count` elements of `bits`, so a shorter tail of
// the text is for the caller to handle. A count of zero touches neither.
void classifyTextBlocks(const char* text, std::size_t count, bool utf8, TextBlockBits* bits) {
#if defined(__x86_64__)
    if (hasAvx2()) {
        classifyWithAvx2(text, count, utf8, bits);
        return;
    }
#endif
    classifyTextBlocksBaseline(text, count, utf8, bits);
}

void classifyTextBlocksBaseline(const char* text, std::size_t count, bool utf8,
                                TextBlockBits* bits) {
#if defined(__SSE2__)
    // `utf8` is a template argument from here on, so it is tested once a call and not once a
    // block.
    utf8 ? classifyVectors<true, topBitsSse2>(text, count, bits)
         : classifyVectors<false, topBitsSse2>(text, count, bits);
#else
    classifyPortable(text, count, utf8, bits);
#endif
}

std::vector<TextBlockClassifier> availableTextBlockClassifiers() {
    // Takes the portable functions by name, which the calls above do not reach on a build with
    // SSE2.
    std::vector<TextBlockClassifier> sets{{"portable", classifyPortable}};
#if defined(__SSE2__)
    sets.push_back({"sse2", classifyTextBlocksBaseline});
#endif
#if defined(__x86_64__)
    if (hasAvx2()) {
        sets.push_back({"avx2", classifyWithAvx2});
    }
#endif
    return sets;
}

}  // namespace tarvel
