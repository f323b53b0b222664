#pragma once

#include "search/ScanKernels.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

// Finds a search text in raw file bytes by the view's match rule, without turning zero bytes into
// blanks first: a blank of the text matches a blank or a zero byte, every other byte only itself.
//
// Each position is first filtered, many positions at a time, on the text's two rarest bytes (by
// ByteRanks), which rules out nearly every place whatever the text starts and ends with; the few
// positions left are compared in full, sixteen bytes at a time. A text of blanks only is a run of
// blank or zero bytes and is looked for as such. The loops over the bytes are the kernels of a
// ScanKernels set: the fastest one of this processor, or the one given.
class PatternScanner {
public:
    // Two places of the text whose bytes are tested at every position.
    using FilterByte = ScanKernels::FilterByte;

    explicit PatternScanner(std::string_view pattern,
                            const ScanKernels& kernels = bestScanKernels());

    // The first position in bytes[0, count) where the text begins, or -1.
    std::int64_t find(const char* bytes, std::int64_t count) const;

    std::size_t size() const { return m_size; }
    // Whether the text is blanks only, and can therefore occur in zero bytes alone.
    bool allBlank() const { return m_allBlank; }

private:
    bool matchesAt(const char* at, std::int64_t available) const;
    std::int64_t findBlankRun(const char* bytes, std::int64_t count) const;

    const ScanKernels* m_kernels;
    std::size_t m_size;
    bool m_matchesNothing;
    // The text, and 0x20 where it has a blank and 0 elsewhere, so that (byte | mask) == text byte
    // is the match rule. Both are padded with zero bytes, so a compare may load past the end.
    std::string m_pattern;
    std::string m_blankMask;
    bool m_allBlank;
    FilterByte m_rare{};
    FilterByte m_other{};
};

}  // namespace tarvel
