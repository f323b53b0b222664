#pragma once

#include <algorithm>
#include <iterator>
#include <span>

namespace tarvel {

// A run of code points, both ends included.
struct CodeRange {
    char32_t first;
    char32_t last;
};

// Whether `code` lies in one of `ranges`, which are in ascending order and do not overlap.
inline bool inCodeRanges(std::span<const CodeRange> ranges, char32_t code) {
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), code,
                                        [](char32_t c, const CodeRange& r) { return c < r.first; });
    return after != ranges.begin() && code <= std::prev(after)->last;
}

}  // namespace tarvel
