#include "ForwardSearch.h"

#include "FileIo.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tarvel {

namespace {

// Passes read at most this much, so that the bytes just read are still in the processor's cache
// when they are scanned. Shorter passes cover the same bytes, since each carries the tail of the
// one before it.
constexpr std::int64_t PassSize = 256 * 1024;

// The two bytes of a pattern that are tested at every position before the whole of it is
// compared: its first and last non-blank bytes, far apart and seldom both present.
struct Anchors {
    char first;
    char last;
    std::size_t firstAt;
    std::size_t lastAt;
};

// Skips, 32 positions at a time from `p`, the blocks of positions that cannot begin an occurrence,
// and returns the first block that may, or the first position with fewer than 32 left before
// `lastStart`.
using BlockSkipper = std::int64_t (*)(const char* bytes, std::int64_t p, std::int64_t lastStart,
                                      const Anchors& anchors);

#if defined(__x86_64__)

std::int64_t skipBlocksSse2(const char* bytes, std::int64_t p, std::int64_t lastStart,
                            const Anchors& anchors) {
    const __m128i first = _mm_set1_epi8(anchors.first);
    const __m128i last = _mm_set1_epi8(anchors.last);
    const auto candidates = [&](const char* at) {
        const auto* a = reinterpret_cast<const __m128i*>(at + anchors.firstAt);
        const auto* b = reinterpret_cast<const __m128i*>(at + anchors.lastAt);
        return _mm_and_si128(_mm_cmpeq_epi8(_mm_loadu_si128(a), first),
                             _mm_cmpeq_epi8(_mm_loadu_si128(b), last));
    };
    for (; p + 31 <= lastStart; p += 32) {
        const __m128i any = _mm_or_si128(candidates(bytes + p), candidates(bytes + p + 16));
        if (_mm_movemask_epi8(any) != 0) {
            break;
        }
    }
    return p;
}

// Where 32 positions from `at` hold both anchor bytes.
__attribute__((target("avx2"))) __m256i candidatesAvx2(const char* at, const Anchors& anchors,
                                                       __m256i first, __m256i last) {
    const auto* a = reinterpret_cast<const __m256i*>(at + anchors.firstAt);
    const auto* b = reinterpret_cast<const __m256i*>(at + anchors.lastAt);
    return _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(a), first),
                            _mm256_cmpeq_epi8(_mm256_loadu_si256(b), last));
}

__attribute__((target("avx2"))) std::int64_t skipBlocksAvx2(const char* bytes, std::int64_t p,
                                                            std::int64_t lastStart,
                                                            const Anchors& anchors) {
    const __m256i first = _mm256_set1_epi8(anchors.first);
    const __m256i last = _mm256_set1_epi8(anchors.last);
    // Two blocks share one branch, as a block that may begin an occurrence is rare.
    for (; p + 63 <= lastStart; p += 64) {
        const __m256i any = _mm256_or_si256(candidatesAvx2(bytes + p, anchors, first, last),
                                            candidatesAvx2(bytes + p + 32, anchors, first, last));
        if (_mm256_movemask_epi8(any) != 0) {
            break;
        }
    }
    for (; p + 31 <= lastStart; p += 32) {
        if (_mm256_movemask_epi8(candidatesAvx2(bytes + p, anchors, first, last)) != 0) {
            break;
        }
    }
    return p;
}

BlockSkipper bestBlockSkipper() {
    return __builtin_cpu_supports("avx2") ? skipBlocksAvx2 : skipBlocksSse2;
}

#else

std::int64_t skipBlocksPortable(const char* bytes, std::int64_t p, std::int64_t lastStart,
                                const Anchors& anchors) {
    for (; p + 31 <= lastStart; p += 32) {
        for (std::int64_t q = p; q < p + 32; ++q) {
            if (bytes[q + anchors.firstAt] == anchors.first &&
                bytes[q + anchors.lastAt] == anchors.last) {
                return p;
            }
        }
    }
    return p;
}

BlockSkipper bestBlockSkipper() {
    return skipBlocksPortable;
}

#endif

// Scans raw file bytes for the pattern without turning zero bytes into blanks first: a blank of
// the pattern accepts either byte where it is compared.
class PatternScanner {
public:
    explicit PatternScanner(std::string_view pattern) : m_pattern(pattern) {
        const auto first = pattern.find_first_not_of(' ');
        m_allBlank = first == std::string_view::npos;
        if (!m_allBlank) {
            const auto last = pattern.find_last_not_of(' ');
            m_anchors = {pattern[first], pattern[last], first, last};
        }
    }

    // The first position in bytes[0, count) where the pattern begins, or -1.
    std::int64_t find(const char* bytes, std::int64_t count) const {
        if (m_allBlank) {
            return findBlankRun(bytes, count);
        }
        static const BlockSkipper skipBlocks = bestBlockSkipper();
        const auto lastStart = count - static_cast<std::int64_t>(m_pattern.size());
        for (std::int64_t p = 0; p <= lastStart;) {
            p = skipBlocks(bytes, p, lastStart, m_anchors);
            for (const std::int64_t end = std::min(p + 32, lastStart + 1); p < end; ++p) {
                if (matchesAt(bytes + p)) {
                    return p;
                }
            }
        }
        return -1;
    }

private:
    bool matchesAt(const char* bytes) const {
        for (std::size_t i = 0; i < m_pattern.size(); ++i) {
            const char b = bytes[i] == '\0' ? ' ' : bytes[i];
            if (b != m_pattern[i]) {
                return false;
            }
        }
        return true;
    }

    // A pattern of blanks only: the first run of that many blanks or zero bytes.
    std::int64_t findBlankRun(const char* bytes, std::int64_t count) const {
        const auto wanted = static_cast<std::int64_t>(m_pattern.size());
        std::int64_t run = 0;
        for (std::int64_t i = 0; i < count; ++i) {
            run = bytes[i] == ' ' || bytes[i] == '\0' ? run + 1 : 0;
            if (run == wanted) {
                return i + 1 - wanted;
            }
        }
        return -1;
    }

    std::string_view m_pattern;
    bool m_allBlank;
    Anchors m_anchors{};
};

}  // namespace

std::int64_t FindForward(int handle, std::int64_t from, std::string_view pattern, char* buffer,
                         std::int64_t bufferSize) {
    const auto patternSize = static_cast<std::int64_t>(pattern.size());
    if (patternSize == 0 || patternSize > bufferSize) {
        return -1;
    }
    const PatternScanner scanner(pattern);
    // Room for a long pattern's carried tail and as many new bytes again.
    const std::int64_t passSize = std::min(bufferSize, std::max(PassSize, 2 * patternSize));
    std::int64_t bufferStart = std::max<std::int64_t>(from, 0);  // file offset of buffer[0]
    std::int64_t carried = 0;
    for (;;) {
        const std::int64_t got =
            fileio::readAt(handle, bufferStart + carried, buffer + carried, passSize - carried);
        if (got <= 0) {
            return -1;
        }
        const std::int64_t filled = carried + got;
        const std::int64_t hit = scanner.find(buffer, filled);
        if (hit >= 0) {
            return bufferStart + hit;
        }
        // Keep the bytes that could still begin an occurrence ending in the next pass.
        carried = std::min(patternSize - 1, filled);
        std::memmove(buffer, buffer + filled - carried, static_cast<std::size_t>(carried));
        bufferStart += filled - carried;
    }
}

}  // namespace tarvel
