#pragma once

#include "text/ByteSpan.h"

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace tarvel {

// What a highlighted range of bytes stands for; each kind is shown in a colour of its own.
enum class HighlightKind { Hit, Mark };
inline constexpr std::array AllHighlightKinds{HighlightKind::Hit, HighlightKind::Mark};

// Ranges of bytes of a view's text to be shown highlighted, kept per kind sorted and merged, so
// that a paint finds the few that reach into its rows by a binary search however many there are.
class ByteHighlights {
public:
    // Replaces the ranges of `kind`; they may come in any order, overlap or be empty.
    void set(HighlightKind kind, std::vector<ByteSpan> ranges);
    void clear();
    bool empty() const;
    // The ranges of `kind` that hold a byte of [from, to), in order.
    std::span<const ByteSpan> within(HighlightKind kind, std::size_t from, std::size_t to) const;

private:
    std::array<std::vector<ByteSpan>, AllHighlightKinds.size()> m_ranges;
};

}  // namespace tarvel
