#include "search/PatternScanner.h"

#include "search/ByteRanks.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tarvel {

namespace {

using FilterByte = PatternScanner::FilterByte;

constexpr std::uint8_t Blank = ScanKernels::Blank;

// The pattern is padded with this many bytes, so that a sixteen-byte compare may load past its
// end.
constexpr std::size_t Padding = 16;

// The smallest set (byte | orMask) == value that holds every byte of `bytes`, which is not empty.
FilterByte setOf(const std::bitset<256>& bytes, std::size_t at) {
    int first = 0;
    while (!bytes.test(static_cast<std::size_t>(first))) {
        ++first;
    }
    int orMask = 0;
    for (int byte = first; byte < 256; ++byte) {
        if (bytes.test(static_cast<std::size_t>(byte))) {
            orMask |= byte ^ first;
        }
    }
    return FilterByte{at, static_cast<std::uint8_t>(first | orMask),
                      static_cast<std::uint8_t>(orMask)};
}

// How common the bytes of a set are: its most common byte first, then how many bytes it holds.
// A blank's set {blank, zero byte} thus ranks below every single byte, as the zero byte is the
// most common of all, and "??" below everything.
int rankOf(const FilterByte& set) {
    int rarest = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if ((byte | set.orMask) == set.value) {
            rarest = std::max(rarest, int{ByteRanks[static_cast<std::size_t>(byte)]});
        }
    }
    return rarest * 512 + (1 << std::popcount(set.orMask));
}

// The places of the pattern tested first: its rarest set, then the rarest other set (which
// filters better than the same set again), or else any other place.
std::pair<FilterByte, FilterByte> chooseFilterBytes(const std::vector<FilterByte>& sets) {
    std::vector<int> rank(sets.size());
    std::transform(sets.begin(), sets.end(), rank.begin(), rankOf);
    const auto same = [&](std::size_t i, std::size_t j) {
        return sets[i].value == sets[j].value && sets[i].orMask == sets[j].orMask;
    };
    std::size_t rarest = 0;
    for (std::size_t i = 1; i < sets.size(); ++i) {
        if (rank[i] < rank[rarest]) {
            rarest = i;
        }
    }
    std::size_t other = sets.size() > 1 && rarest == 0 ? 1 : 0;
    bool otherDiffers = !same(other, rarest);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (i == rarest) {
            continue;
        }
        const bool differs = !same(i, rarest);
        if ((differs && !otherDiffers) || (differs == otherDiffers && rank[i] < rank[other])) {
            other = i;
            otherDiffers = differs;
        }
    }
    return {sets[rarest], sets[other]};
}

// Whether the sets of a place's offsets hold exactly its choices, and no other byte strings.
bool setsAreExact(const SearchPattern::Place& place, const FilterByte* sets) {
    if (place.anyByte()) {
        return true;
    }
    std::uint64_t admitted = 1;
    for (std::size_t i = 0; i < place.size; ++i) {
        admitted <<= std::popcount(sets[i].orMask);
    }
    std::vector<std::string> choices = place.choices;
    std::sort(choices.begin(), choices.end());
    return admitted == static_cast<std::uint64_t>(std::unique(choices.begin(), choices.end()) -
                                                  choices.begin());
}

}  // namespace

PatternScanner::PatternScanner(const SearchPattern& pattern, const ScanKernels& kernels)
    : m_kernels(&kernels), m_size(pattern.size()), m_matchesNothing(pattern.empty()) {
    std::vector<FilterByte> sets;
    for (std::size_t i = 0; i < m_size; ++i) {
        sets.push_back(setOf(pattern.bytesAt(i), i));
        m_pattern += static_cast<char>(sets.back().value);
        m_orMask += static_cast<char>(sets.back().orMask);
    }
    m_pattern.append(Padding, '\0');
    m_orMask.append(Padding, '\0');
    bool exact = true;
    std::size_t at = 0;
    for (const SearchPattern::Place& place : pattern.places()) {
        exact = exact && setsAreExact(place, sets.data() + at);
        at += place.size;
    }
    if (!exact) {
        m_confirm = pattern;
    }
    const auto& places = pattern.places();
    m_allAny = std::all_of(places.begin(), places.end(),
                           [](const SearchPattern::Place& place) { return place.anyByte(); });
    m_allBlank = exact && std::all_of(sets.begin(), sets.end(), [](const FilterByte& set) {
                     return set.value == Blank && set.orMask == Blank;
                 });
    const std::string zeros(m_size, '\0');
    m_mayLieInZeros =
        !pattern.empty() && pattern.matchesAt(reinterpret_cast<const unsigned char*>(zeros.data()));
    if (!pattern.empty()) {
        std::tie(m_rare, m_other) = chooseFilterBytes(sets);
    }
}

PatternScanner::PatternScanner(std::string_view text, const ScanKernels& kernels)
    : PatternScanner(SearchPattern::exactText(text), kernels) {
    if (text.find('\0') != std::string_view::npos) {
        m_matchesNothing = true;
        m_mayLieInZeros = false;
    }
}

std::int64_t PatternScanner::find(const char* bytes, std::int64_t count) const {
    if (m_matchesNothing) {
        return -1;
    }
    if (m_allAny) {
        return count >= static_cast<std::int64_t>(m_size) ? 0 : -1;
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
    return m_kernels->matches(at, available, m_pattern.data(), m_orMask.data(), m_size) &&
           (!m_confirm || m_confirm->matchesAt(reinterpret_cast<const unsigned char*>(at)));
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
