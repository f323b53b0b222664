#pragma once

#include "files/HoleMap.h"

#include <cstdint>
#include <limits>

namespace tarvel {

// A stretch of data: the offsets [start, end).
struct DataSpan {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The stretches of data of a source up to `to`, holes skipped, for every reader that leaves out
// what a sparse file does not store: the searches and the range copy. A reader asks where its
// next bytes lie; the walk asks the source's hole map only when the reader has left the stretch
// it last found, so a file of one stretch costs two questions however it is read.
class DataWalk {
public:
    // For a walk that runs to the source's end, whatever its size.
    static constexpr std::int64_t NoEnd = std::numeric_limits<std::int64_t>::max();

    explicit DataWalk(HoleMap& holes, std::int64_t to = NoEnd) : m_holes(holes), m_to(to) {}

    // The data that holds `at`, or else the first after it: at <= start <= end, end <= `to`, and
    // start < end unless only holes lie between `at` and `to` (start is then `to`, or `at` when
    // that is past it). Where the source names no hole after the start (its end, or it cannot
    // tell) the rest up to `to` counts as data, and a read there tells where the source ends.
    DataSpan from(std::int64_t at);

private:
    HoleMap& m_holes;
    const std::int64_t m_to;
    // The stretch the map last told of.
    DataSpan m_known;
};

}  // namespace tarvel
