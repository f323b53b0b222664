#pragma once

#include <cstddef>

namespace tarvel {

// Bytes [from, to) of a text.
struct ByteSpan {
    std::size_t from = 0;
    std::size_t to = 0;
    bool operator==(const ByteSpan&) const = default;
};

}  // namespace tarvel
