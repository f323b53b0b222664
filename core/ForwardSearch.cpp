#include "ForwardSearch.h"

#include "PatternScanner.h"

#include <algorithm>
#include <cstring>

namespace tarvel {

namespace {

// Passes read at most this much, so that the bytes just read are still in the processor's cache
// when they are scanned. Shorter passes cover the same bytes, since each carries the tail of the
// one before it.
constexpr std::int64_t PassSize = 256 * 1024;

}  // namespace

std::int64_t FindForward(int handle, std::int64_t from, std::string_view pattern, char* buffer,
                         std::int64_t bufferSize, SearchControl* control) {
    FileSearchSource source(handle);
    return FindForward(source, from, pattern, buffer, bufferSize, control);
}

// The buffer holds the file's bytes [bufferStart, bufferStart + filled): the `carried` bytes kept
// from the pass before, which may still begin an occurrence, then the bytes of this pass.
std::int64_t FindForward(SearchSource& source, std::int64_t from, std::string_view pattern,
                         char* buffer, std::int64_t bufferSize, SearchControl* control) {
    const auto patternSize = static_cast<std::int64_t>(pattern.size());
    if (patternSize == 0 || patternSize > bufferSize) {
        return -1;
    }
    const PatternScanner scanner(pattern);
    // Where the pattern has a byte other than a blank, it cannot lie wholly in a hole.
    const bool skipHoles = !scanner.allBlank();
    const std::int64_t tail = patternSize - 1;
    // Room for a long pattern's carried tail and as many new bytes again.
    const std::int64_t passSize = std::min(bufferSize, std::max(PassSize, 2 * patternSize));
    const std::int64_t start = std::max<std::int64_t>(from, 0);
    std::int64_t bufferStart = start;
    std::int64_t carried = 0;
    // The end of the run of data that the next read starts in, as far as it is known.
    std::int64_t dataEnd = start;
    // While the next read would start in a long hole: where the hole ends, and how many of its
    // first bytes are still to be looked at (as zero bytes, without reading them).
    std::int64_t holeEnd = -1;
    std::int64_t zerosLeft = 0;
    const auto report = [&](std::int64_t reached) {
        if (control != nullptr) {
            control->searched.store(reached - start, std::memory_order_relaxed);
        }
    };
    for (;;) {
        if (control != nullptr && control->cancelRequested.load(std::memory_order_relaxed)) {
            return SearchCancelled;
        }
        const std::int64_t readFrom = bufferStart + carried;
        if (skipHoles && holeEnd < 0 && readFrom >= dataEnd) {
            const std::int64_t dataStart = source.dataFrom(readFrom);
            // A hole shorter than two tails is read as it is: skipping it would save nothing.
            if (dataStart - readFrom >= std::max<std::int64_t>(2 * tail, 1)) {
                holeEnd = dataStart;
                zerosLeft = tail;
            } else {
                dataEnd = source.holeFrom(std::max(dataStart, readFrom));
            }
        }
        if (holeEnd >= 0 && zerosLeft == 0) {
            // Every occurrence that begins before the hole and reaches into it has been looked
            // for. None begins in the hole before its last tail of bytes, which is carried on to
            // meet the data that follows.
            std::memset(buffer, 0, static_cast<std::size_t>(tail));
            carried = tail;
            bufferStart = holeEnd - tail;
            dataEnd = holeEnd;
            report(holeEnd);
            holeEnd = -1;
            continue;
        }
        std::int64_t got = passSize - carried;
        if (holeEnd >= 0) {
            got = std::min(got, zerosLeft);
            std::memset(buffer + carried, 0, static_cast<std::size_t>(got));
            zerosLeft -= got;
        } else {
            if (skipHoles && dataEnd > readFrom) {
                got = std::min(got, dataEnd - readFrom);
            }
            got = source.read(readFrom, buffer + carried, got);
            if (got <= 0) {
                return -1;
            }
        }
        const std::int64_t filled = carried + got;
        const std::int64_t hit = scanner.find(buffer, filled);
        if (hit >= 0) {
            return bufferStart + hit;
        }
        report(bufferStart + filled);
        // Keep the bytes that could still begin an occurrence ending in the next pass.
        carried = std::min(tail, filled);
        std::memmove(buffer, buffer + filled - carried, static_cast<std::size_t>(carried));
        bufferStart += filled - carried;
    }
}

}  // namespace tarvel
