#pragma once

#include "search/ScanKernels.h"
#include "search/SearchPattern.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvel {

// Finds a search pattern in raw file bytes, without turning zero bytes into blanks first.
//
// Each byte offset of the pattern is described by the smallest set of bytes of the form
// (byte | orMask) == value that holds every byte which may stand there: orMask is the OR of each
// such byte XOR the first of them. A blank of the text ({blank, zero byte}) gets the mask 0x20,
// a letter whose two cases differ in one bit (ASCII, most Cyrillic pairs) that bit, a byte of
// hexadecimal one byte and mask 0, "??" the mask 0xFF. Each position is first filtered, many
// positions at a time, on the two offsets whose sets are rarest (by ByteRanks: the set's most
// common byte, then its size), which rules out nearly every place whatever the pattern starts and
// ends with; the few positions left are compared in full by the same rule, sixteen bytes at a time.
// Where these sets admit more than the pattern does (UTF-8 р D1 80 / Р D0 A0 would also admit
// D0 80 and D1 A0; choices that differ in more than one bit), a position that passes is
// confirmed by the pattern's own rule. A pattern of blanks only is a run of blank or zero bytes
// and is looked for as such; one of "??" only matches wherever it fits. The loops over the bytes
// are the kernels of a ScanKernels set: the fastest one of this processor, or the one given.
class PatternScanner {
public:
    // Two places of the pattern whose bytes are tested at every position.
    using FilterByte = ScanKernels::FilterByte;

    explicit PatternScanner(const SearchPattern& pattern,
                            const ScanKernels& kernels = bestScanKernels());
    // A text as the forward search takes it: a blank matches a blank or a zero byte, every other
    // byte only itself. The view shows every zero byte as a blank, so a text that holds a zero
    // byte matches nothing.
    explicit PatternScanner(std::string_view text, const ScanKernels& kernels = bestScanKernels());

    // The first position in bytes[0, count) where the pattern begins, or -1.
    std::int64_t find(const char* bytes, std::int64_t count) const;

    std::size_t size() const { return m_size; }
    // Whether the pattern can occur in zero bytes alone, so that a hole may hold an occurrence.
    bool mayLieInZeros() const { return m_mayLieInZeros; }

private:
    bool matchesAt(const char* at, std::int64_t available) const;
    std::int64_t findBlankRun(const char* bytes, std::int64_t count) const;

    const ScanKernels* m_kernels;
    std::size_t m_size;
    bool m_matchesNothing = false;
    // Each offset's value and orMask, so that (byte | mask) == value is the rule of the sets.
    // Both are padded with zero bytes, so a compare may load past the end.
    std::string m_pattern;
    std::string m_orMask;
    bool m_allBlank = false;
    bool m_allAny = false;
    bool m_mayLieInZeros = false;
    // The pattern, where its sets admit more than it does.
    std::optional<SearchPattern> m_confirm;
    FilterByte m_rare{};
    FilterByte m_other{};
};

}  // namespace tarvel
