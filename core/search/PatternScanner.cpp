#include "search/PatternScanner.h"

#include "search/ByteRanks.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarvel {

namespace {

using FilterByte = PatternScanner::FilterByte;

constexpr std::uint8_t Blank = 0x20;

// The text is padded with this many bytes, so that a sixteen-byte compare may load past its end.
constexpr std::size_t Padding = 16;

// Skips from `p` the positions that fail the two filter bytes, many at a time, and gives the
// first block of positions where some pass, with `mask` bit i set for position p + i. With fewer
// than 32 positions left up to `lastStart` it gives their first one and a zero mask.
//
// The vector filters test the rarest byte alone first, which is cheaper, and both bytes only
// from a block where it occurs, for `stint` positions. Where the rarest byte is common in these
// bytes (base64 holds every one of its 64 characters in most blocks), the test of it alone is
// wasted work: each stint that it starts doubles the next, and each block without it halves
// it. `stint` carries that over from one call to the next.
using PairFilter = std::int64_t (*)(const char* bytes, std::int64_t p, std::int64_t lastStart,
                                    const FilterByte& a, const FilterByte& b, std::uint64_t& mask,
                                    std::int64_t& stint);

constexpr std::int64_t MinPairStint = 128;
constexpr std::int64_t MaxPairStint = 8192;

inline void lengthenStint(std::int64_t& stint) {
    stint = std::min(2 * stint, MaxPairStint);
}
inline void shortenStint(std::int64_t& stint) {
    stint = std::max(stint / 2, MinPairStint);
}
// Skips from `p` the blocks of 64 bytes that hold no blank or zero byte, and gives the first block
// that holds one, or the first position with fewer than 64 bytes left before `end`.
using BlankSkipper = std::int64_t (*)(const char* bytes, std::int64_t p, std::int64_t end);
// Bit i set when byte i of the 64 from `at` is a blank or a zero byte.
using BlankMasker = std::uint64_t (*)(const char* at);

inline bool passes(const char* at, const FilterByte& f) {
    return (static_cast<std::uint8_t>(at[f.at]) | f.orMask) == f.value;
}

// The scan's vector kernels, chosen once for the processor by kernels().
struct Kernels {
    PairFilter filterPair;
    BlankSkipper skipBlankless;
    BlankMasker blankMask;
};

#if defined(__x86_64__)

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

std::int64_t filterPairSse2(const char* bytes, std::int64_t p, std::int64_t lastStart,
                            const FilterByte& a, const FilterByte& b, std::uint64_t& mask,
                            std::int64_t& stint) {
    // The rarest byte alone 64 positions at a time; it is never a blank (a blank ranks below
    // every other byte), so it needs no mask.
    const __m128i rare = _mm_set1_epi8(static_cast<char>(a.value));
    // A call that follows one which stopped in a stint of the pair goes on with the pair.
    bool resume = stint > MinPairStint;
    while (p + 63 <= lastStart) {
        if (!resume) {
            const auto* at = reinterpret_cast<const __m128i*>(bytes + p + a.at);
            const __m128i any =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(at), rare),
                                          _mm_cmpeq_epi8(_mm_loadu_si128(at + 1), rare)),
                             _mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(at + 2), rare),
                                          _mm_cmpeq_epi8(_mm_loadu_si128(at + 3), rare)));
            if (_mm_movemask_epi8(any) == 0) {
                p += 64;
                shortenStint(stint);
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
        lengthenStint(stint);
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

inline std::uint64_t blankMaskSse2(const char* at) {
    const __m128i blank = _mm_set1_epi8(Blank);
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
        const auto lanes = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(v, blank), blank)));
        mask |= std::uint64_t{lanes} << (16 * i);
    }
    return mask;
}

std::int64_t skipBlanklessSse2(const char* bytes, std::int64_t p, std::int64_t end) {
    for (; p + 64 <= end; p += 64) {
        if (blankMaskSse2(bytes + p) != 0) {
            break;
        }
    }
    return p;
}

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

__attribute__((target("avx2"))) std::int64_t filterPairAvx2(
    const char* bytes, std::int64_t p, std::int64_t lastStart, const FilterByte& a,
    const FilterByte& b, std::uint64_t& mask, std::int64_t& stint) {
    const PairAvx2 v{_mm256_set1_epi8(static_cast<char>(a.orMask)),
                     _mm256_set1_epi8(static_cast<char>(a.value)),
                     _mm256_set1_epi8(static_cast<char>(b.orMask)),
                     _mm256_set1_epi8(static_cast<char>(b.value))};
    // The rarest byte alone 128 positions at a time; it is never a blank (a blank ranks below
    // every other byte), so it needs no mask.
    // A call that follows one which stopped in a stint of the pair goes on with the pair.
    bool resume = stint > MinPairStint;
    while (p + 127 <= lastStart) {
        if (!resume) {
            const auto* at = reinterpret_cast<const __m256i*>(bytes + p + a.at);
            const __m256i any = _mm256_or_si256(
                _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(at), v.valueA),
                                _mm256_cmpeq_epi8(_mm256_loadu_si256(at + 1), v.valueA)),
                _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(at + 2), v.valueA),
                                _mm256_cmpeq_epi8(_mm256_loadu_si256(at + 3), v.valueA)));
            if (_mm256_testz_si256(any, any)) {
                p += 128;
                shortenStint(stint);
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
        lengthenStint(stint);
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

__attribute__((target("avx2"))) inline std::uint64_t blankMaskAvx2(const char* at) {
    const __m256i blank = _mm256_set1_epi8(Blank);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    const auto lowLanes = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(low, blank), blank)));
    const auto highLanes = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(high, blank), blank)));
    return lowLanes | std::uint64_t{highLanes} << 32;
}

// The lanes of the 32 bytes from `at` that are a blank or a zero byte.
__attribute__((target("avx2"))) inline __m256i blanksAvx2(const char* at, __m256i blank) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return _mm256_cmpeq_epi8(_mm256_or_si256(v, blank), blank);
}

__attribute__((target("avx2"))) std::int64_t skipBlanklessAvx2(const char* bytes, std::int64_t p,
                                                               std::int64_t end) {
    const __m256i blank = _mm256_set1_epi8(Blank);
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
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + p + 32));
        const __m256i any = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_or_si256(low, blank), blank),
                                            _mm256_cmpeq_epi8(_mm256_or_si256(high, blank), blank));
        if (!_mm256_testz_si256(any, any)) {
            break;
        }
    }
    return p;
}

std::uint64_t blankMaskAvx2Call(const char* at) {
    return blankMaskAvx2(at);
}

const Kernels& kernels() {
    static const Kernels chosen =
        __builtin_cpu_supports("avx2")
            ? Kernels{filterPairAvx2, skipBlanklessAvx2, blankMaskAvx2Call}
            : Kernels{filterPairSse2, skipBlanklessSse2, blankMaskSse2};
    return chosen;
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

#else

std::int64_t filterPairPortable(const char* bytes, std::int64_t p, std::int64_t lastStart,
                                const FilterByte& a, const FilterByte& b, std::uint64_t& mask,
                                std::int64_t& /*stint*/) {
    for (; p + 31 <= lastStart; p += 32) {
        mask = 0;
        for (int i = 0; i < 32; ++i) {
            mask |= std::uint64_t{passes(bytes + p + i, a) && passes(bytes + p + i, b)} << i;
        }
        if (mask != 0) {
            return p;
        }
    }
    mask = 0;
    return p;
}

std::uint64_t blankMaskPortable(const char* at) {
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) {
        mask |= std::uint64_t{(static_cast<std::uint8_t>(at[i]) | Blank) == Blank} << i;
    }
    return mask;
}

std::int64_t skipBlanklessPortable(const char* bytes, std::int64_t p, std::int64_t end) {
    for (; p + 64 <= end; p += 64) {
        if (blankMaskPortable(bytes + p) != 0) {
            break;
        }
    }
    return p;
}

const Kernels& kernels() {
    static const Kernels chosen{filterPairPortable, skipBlanklessPortable, blankMaskPortable};
    return chosen;
}

#endif

// The places of the text tested first: its rarest byte, then the rarest byte of another value
// (which filters better than the same value again), or else any other place. A blank ranks
// below every other byte, as it also stands for the zero byte, the most common of all.
std::pair<FilterByte, FilterByte> chooseFilterBytes(std::string_view pattern) {
    const auto rank = [&](std::size_t i) {
        const auto byte = static_cast<std::uint8_t>(pattern[i]);
        return byte == Blank ? 256 : int{ByteRanks[byte]};
    };
    const auto filterAt = [&](std::size_t i) {
        const auto byte = static_cast<std::uint8_t>(pattern[i]);
        return FilterByte{i, byte, static_cast<std::uint8_t>(byte == Blank ? Blank : 0)};
    };
    std::size_t rarest = 0;
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        if (rank(i) < rank(rarest)) {
            rarest = i;
        }
    }
    std::size_t other = pattern.size() > 1 && rarest == 0 ? 1 : 0;
    bool otherDiffers = pattern[other] != pattern[rarest];
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (i == rarest) {
            continue;
        }
        const bool differs = pattern[i] != pattern[rarest];
        if ((differs && !otherDiffers) || (differs == otherDiffers && rank(i) < rank(other))) {
            other = i;
            otherDiffers = differs;
        }
    }
    return {filterAt(rarest), filterAt(other)};
}

}  // namespace

PatternScanner::PatternScanner(std::string_view pattern)
    : m_size(pattern.size()),
      // The view shows every zero byte as a blank, so a zero byte of the text matches nothing.
      m_matchesNothing(pattern.empty() || pattern.find('\0') != std::string_view::npos),
      m_allBlank(pattern.find_first_not_of(' ') == std::string_view::npos) {
    m_pattern.assign(pattern);
    m_blankMask.resize(m_size);
    std::transform(m_pattern.begin(), m_pattern.end(), m_blankMask.begin(),
                   [](char c) { return static_cast<char>(c == ' ' ? Blank : 0); });
    m_pattern.append(Padding, '\0');
    m_blankMask.append(Padding, '\0');
    if (!pattern.empty()) {
        std::tie(m_rare, m_other) = chooseFilterBytes(pattern);
    }
}

std::int64_t PatternScanner::find(const char* bytes, std::int64_t count) const {
    if (m_matchesNothing) {
        return -1;
    }
    if (m_allBlank) {
        return findBlankRun(bytes, count);
    }
    const std::int64_t lastStart = count - static_cast<std::int64_t>(m_size);
    const PairFilter filterPair = kernels().filterPair;
    std::int64_t p = 0;
    std::int64_t stint = MinPairStint;
    for (;;) {
        std::uint64_t mask = 0;
        p = filterPair(bytes, p, lastStart, m_rare, m_other, mask, stint);
        if (mask == 0) {
            break;
        }
        std::int64_t at = p;
        for (; mask != 0; mask &= mask - 1) {
            at = p + std::countr_zero(mask);
            if (matchesAt(bytes + at, count - at)) {
                return at;
            }
        }
        p = at + 1;
    }
    // The last positions, too few for a block.
    for (; p <= lastStart; ++p) {
        if (passes(bytes + p, m_rare) && passes(bytes + p, m_other) &&
            matchesAt(bytes + p, count - p)) {
            return p;
        }
    }
    return -1;
}

bool PatternScanner::matchesAt(const char* at, std::int64_t available) const {
    const char* pattern = m_pattern.data();
    const char* blankMask = m_blankMask.data();
#if defined(__x86_64__)
    if (m_size >= 16) {
        std::size_t i = 0;
        for (; i + 16 <= m_size; i += 16) {
            if (!chunkMatches(at + i, pattern + i, blankMask + i, 0xFFFF)) {
                return false;
            }
        }
        // The last bytes in one compare that overlaps the one before it.
        const std::size_t last = m_size - 16;
        return i == m_size || chunkMatches(at + last, pattern + last, blankMask + last, 0xFFFF);
    }
    if (available >= 16) {
        return chunkMatches(at, pattern, blankMask, (1u << m_size) - 1);
    }
#else
    (void)available;
#endif
    for (std::size_t i = 0; i < m_size; ++i) {
        if ((at[i] | blankMask[i]) != pattern[i]) {
            return false;
        }
    }
    return true;
}

std::int64_t PatternScanner::findBlankRun(const char* bytes, std::int64_t count) const {
    const Kernels& k = kernels();
    const auto wanted = static_cast<std::int64_t>(m_size);
    // The run of blank and zero bytes that ends where the scan stands, and where it began.
    std::int64_t run = 0;
    std::int64_t runStart = 0;
    std::int64_t p = 0;
    while (p < count) {
        std::uint64_t mask = 0;
        std::int64_t width = 64;
        if (p + 64 <= count) {
            const std::int64_t next = k.skipBlankless(bytes, p, count);
            if (next != p) {
                run = 0;
                p = next;
                continue;
            }
            mask = k.blankMask(bytes + p);
        } else {
            width = count - p;
            for (std::int64_t i = 0; i < width; ++i) {
                mask |= std::uint64_t{(static_cast<std::uint8_t>(bytes[p + i]) | Blank) == Blank}
                        << i;
            }
        }
        if (run == 0) {
            runStart = p;
        }
        const std::uint64_t full =
            width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
        if (mask == full) {
            run += width;
            if (run >= wanted) {
                return runStart;
            }
            p += width;
            continue;
        }
        // The run goes on into the block's first bytes, then ends.
        if (run + std::countr_one(mask) >= wanted) {
            return runStart;
        }
        // A run wholly inside the block: bit i of `starts` is set where `wanted` ones begin.
        if (wanted <= 64) {
            std::uint64_t starts = mask;
            for (std::int64_t length = 1; length < wanted;) {
                const std::int64_t shift = std::min(length, wanted - length);
                starts &= starts >> shift;
                length += shift;
            }
            if (starts != 0) {
                return p + std::countr_zero(starts);
            }
        }
        // The run that the block's last bytes begin, which the next block may go on with.
        run = std::countl_one(mask << (64 - width));
        runStart = p + width - run;
        p += width;
    }
    return -1;
}

}  // namespace tarvel
