// The scan's kernels in plain C++, one byte at a time: the set of any processor, and the reference
// the vector sets are tested against.
#include "search/ScanKernels.h"

namespace tarvel {

namespace {

using FilterByte = ScanKernels::FilterByte;

std::int64_t filterPairPortable(const char* bytes, std::int64_t p, std::int64_t lastStart,
                                const FilterByte& a, const FilterByte& b, std::uint64_t& mask,
                                std::int64_t& /*stint*/) {
    for (; p + 31 <= lastStart; p += 32) {
        mask = 0;
        for (int i = 0; i < 32; ++i) {
            mask |= std::uint64_t{a.passes(bytes + p + i) && b.passes(bytes + p + i)} << i;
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
        mask |= std::uint64_t{(static_cast<std::uint8_t>(at[i]) | ScanKernels::Blank) ==
                              ScanKernels::Blank}
                << i;
    }
    return mask;
}

bool matchesPortable(const char* at, std::int64_t /*available*/, const char* pattern,
                     const char* blankMask, std::size_t size) {
    return ScanKernels::matchesByteByByte(at, pattern, blankMask, size);
}

}  // namespace

const ScanKernels& portableScanKernels() {
    static const ScanKernels set{"portable", filterPairPortable,
                                 ScanKernels::skipBlanklessByMask<blankMaskPortable>,
                                 blankMaskPortable, matchesPortable};
    return set;
}

}  // namespace tarvel
