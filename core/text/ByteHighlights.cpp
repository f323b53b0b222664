/*
 * Keeps each kind's ranges non-empty, sorted and apart from each other, which `set` brings about
 * and both binary searches of `within` rely on.
 */
#include "text/ByteHighlights.h"

#include <algorithm>

namespace tarvel {

namespace {

std::size_t indexOf(HighlightKind kind) {
    return static_cast<std::size_t>(kind);
}

}  // namespace

void ByteHighlights::set(HighlightKind kind, std::vector<ByteSpan> ranges) {
    std::erase_if(ranges, [](const ByteSpan& r) { return r.from >= r.to; });
    std::sort(ranges.begin(), ranges.end(),
              [](const ByteSpan& a, const ByteSpan& b) { return a.from < b.from; });
    // Overlapping and touching ranges become one, so that the ends stay sorted too.
    std::vector<ByteSpan> merged;
    for (const ByteSpan& range : ranges) {
        if (!merged.empty() && range.from <= merged.back().to) {
            // The larger end is kept because a range may lie inside the one before: [2, 9) and [3,
            // 4) stay [2, 9), while [2, 5) and [5, 8) become [2, 8).
            merged.back().to = std::max(merged.back().to, range.to);
        } else {
            merged.push_back(range);
        }
    }
    m_ranges[indexOf(kind)] = std::move(merged);
}

void ByteHighlights::clear() {
    for (std::vector<ByteSpan>& ranges : m_ranges) {
        ranges.clear();
    }
}

bool ByteHighlights::empty() const {
    return std::all_of(m_ranges.begin(), m_ranges.end(),
                       [](const std::vector<ByteSpan>& ranges) { return ranges.empty(); });
}

std::span<const ByteSpan> ByteHighlights::within(HighlightKind kind, std::size_t from,
                                                 std::size_t to) const {
    const std::vector<ByteSpan>& ranges = m_ranges[indexOf(kind)];
    if (from >= to) {
        return {};
    }
    // Among [2, 8) and [10, 12), a query for [8, 11) passes over the first, whose end is
    // exclusive, and gives the second. The span points into `m_ranges`, so it holds only until
    // this kind is set or cleared.
    const auto first =
        std::upper_bound(ranges.begin(), ranges.end(), from,
                         [](std::size_t at, const ByteSpan& range) { return at < range.to; });
    const auto last =
        std::lower_bound(first, ranges.end(), to,
                         [](const ByteSpan& range, std::size_t at) { return range.from < at; });
    return {first, last};
}

}  // namespace tarvel
