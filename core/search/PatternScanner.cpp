#include "search/PatternScanner.h"

#include "search/ByteRanks.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <utility>

namespace tarvel {

namespace {

using FilterByte = PatternScanner::FilterByte;

constexpr std::uint8_t Blank = ScanKernels::Blank;

// The text is padded with this many bytes, so that a sixteen-byte compare may load past its end.
constexpr std::size_t Padding = 16;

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

PatternScanner::PatternScanner(std::string_view pattern, const ScanKernels& kernels)
    : m_kernels(&kernels),
      m_size(pattern.size()),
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
    const ScanKernels::PairFilter filterPair = m_kernels->filterPair;
    std::int64_t p = 0;
    std::int64_t stint = ScanKernels::MinPairStint;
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
        if (m_rare.passes(bytes + p) && m_other.passes(bytes + p) &&
            matchesAt(bytes + p, count - p)) {
            return p;
        }
    }
    return -1;
}

bool PatternScanner::matchesAt(const char* at, std::int64_t available) const {
    return m_kernels->matches(at, available, m_pattern.data(), m_blankMask.data(), m_size);
}

std::int64_t PatternScanner::findBlankRun(const char* bytes, std::int64_t count) const {
    const ScanKernels& k = *m_kernels;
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
