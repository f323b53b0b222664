#pragma once

#include <cstdint>

namespace tarvel {

// Where a sparse source keeps holes: ranges that hold only zero bytes and take no disk space,
// which a reader may skip without reading them. A source that cannot tell reports everything as
// data, which is never wrong, only slower.
class HoleMap {
public:
    virtual ~HoleMap() = default;

    // Where data begins again for the hole that holds `offset`: `offset` itself when it lies in
    // data (or when that is not known), the end of the hole otherwise, which for a hole that runs
    // to the end of the file is the file's size.
    virtual std::int64_t dataFrom(std::int64_t offset) = 0;
    // The first offset at or after `offset`, which lies in data, where a hole begins: the file's
    // size when none does before the end, or a value past any file when that is not known.
    virtual std::int64_t holeFrom(std::int64_t offset) = 0;
};

}  // namespace tarvel
