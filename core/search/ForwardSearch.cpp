#include "search/ForwardSearch.h"

#include "search/PatternScanner.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

namespace tarvel {

std::int64_t findForward(int handle, std::int64_t from, std::string_view pattern, char* buffer,
                         std::int64_t bufferSize, SearchControl* control) {
    FileSearchSource source(handle);
    return findForward(source, from, pattern, buffer, bufferSize, control);
}

namespace {

// What a stretch gives when a read failed: the search as a whole then finds nothing.
constexpr std::int64_t ReadFailed = -3;

// What a stretch of the search listens to and tells.
struct StretchSignals {
    // The user's cancel, and a hit in the stretch before this one: either stops it.
    const std::atomic<bool>* cancel = nullptr;
    const std::atomic<bool>* earlierFound = nullptr;
    // Bytes searched so far, which this stretch adds to up to `reportEnd`.
    std::atomic<std::int64_t>* searched = nullptr;
    std::int64_t reportEnd = 0;

    // The signals of a search in one stretch that reports to `control`, if any.
    static StretchSignals of(SearchControl* control) {
        if (control == nullptr) {
            return {};
        }
        return {&control->cancelRequested, nullptr, &control->searched,
                std::numeric_limits<std::int64_t>::max()};
    }

    bool stopRequested() const {
        return (cancel != nullptr && cancel->load(std::memory_order_relaxed)) ||
               (earlierFound != nullptr && earlierFound->load(std::memory_order_relaxed));
    }
};

// Each pass reads whole pages where it can, into a place in the buffer that lies the same way
// within a page as the file offset it reads from: the kernel then copies each page of the page
// cache in one piece. The bytes carried from the pass before, which may still begin an
// occurrence, lie just before that place; the pass scans both together.
std::int64_t searchStretch(SearchSource& source, std::int64_t from, const PatternScanner& scanner,
                           char* buffer, std::int64_t bufferSize, const StretchSignals& signals) {
    const auto patternSize = static_cast<std::int64_t>(scanner.size());
    // Where the pattern has a byte other than a blank, it cannot lie wholly in a hole.
    const bool skipHoles = !scanner.allBlank();
    const std::int64_t tail = patternSize - 1;
    // New bytes of a pass go at or after `readArea`, after room for the carried tail. Aligning
    // them needs up to a page more; a buffer too short for that is read unaligned.
    const std::int64_t alignedArea = (tail + SearchPageSize - 1) / SearchPageSize * SearchPageSize;
    const bool aligned =
        alignedArea + SearchPageSize + std::max(SearchPassSize, patternSize) <= bufferSize;
    const std::int64_t readArea = aligned ? alignedArea : tail;
    const std::int64_t readSpace = bufferSize - readArea - (aligned ? SearchPageSize - 1 : 0);
    // Room for as many new bytes as a long pattern has, so that each pass moves on.
    const std::int64_t passSize = std::min(readSpace, std::max(SearchPassSize, patternSize));
    // Where the new bytes from file offset `at` go.
    const auto placeFor = [&](std::int64_t at) {
        return buffer + readArea + (aligned ? at % SearchPageSize : 0);
    };
    const std::int64_t start = std::max<std::int64_t>(from, 0);
    // The file's bytes [readFrom - carried, readFrom) lie just before placeFor(readFrom).
    std::int64_t readFrom = start;
    std::int64_t carried = 0;
    // The end of the run of data that the next read starts in, as far as it is known.
    std::int64_t dataEnd = start;
    // While the next read would start in a long hole: where the hole ends, and how many of its
    // first bytes are still to be looked at (as zero bytes, without reading them).
    std::int64_t holeEnd = -1;
    std::int64_t zerosLeft = 0;
    // Bytes past `reportEnd` belong to the next stretch, which counts them.
    std::int64_t reported = start;
    const auto report = [&](std::int64_t reached) {
        reached = std::min(reached, signals.reportEnd);
        if (signals.searched != nullptr && reached > reported) {
            signals.searched->fetch_add(reached - reported, std::memory_order_relaxed);
            reported = reached;
        }
    };
    for (;;) {
        if (signals.stopRequested()) {
            return SearchCancelled;
        }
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
            std::memset(placeFor(holeEnd) - tail, 0, static_cast<std::size_t>(tail));
            carried = tail;
            readFrom = holeEnd;
            dataEnd = holeEnd;
            report(holeEnd);
            holeEnd = -1;
            continue;
        }
        char* const place = placeFor(readFrom);
        // Up to the end of a page, so that the next pass starts on one.
        std::int64_t got = passSize - (aligned ? readFrom % SearchPageSize : 0);
        if (holeEnd >= 0) {
            got = std::min(got, zerosLeft);
            std::memset(place, 0, static_cast<std::size_t>(got));
            zerosLeft -= got;
        } else {
            if (skipHoles && dataEnd > readFrom) {
                got = std::min(got, dataEnd - readFrom);
            }
            got = source.read(readFrom, place, got);
            if (got < 0) {
                return ReadFailed;
            }
            if (got == 0) {
                return -1;
            }
        }
        const std::int64_t filled = carried + got;
        const std::int64_t hit = scanner.find(place - carried, filled);
        if (hit >= 0) {
            return readFrom - carried + hit;
        }
        readFrom += got;
        report(readFrom);
        // Keep the bytes that could still begin an occurrence ending in the next pass.
        const std::int64_t keep = std::min(tail, filled);
        std::memmove(placeFor(readFrom) - keep, place + got - keep, static_cast<std::size_t>(keep));
        carried = keep;
    }
}

// The rest of the file split in two stretches, the second searched on a thread of its own. An
// occurrence that begins in the first stretch comes before any in the second, so the second
// stops once the first has found one; the first always runs to its end or its hit.
std::int64_t searchInTwo(SearchSource& source, std::int64_t start, std::int64_t middle,
                         const PatternScanner& scanner, char* buffer, std::int64_t bufferSize,
                         const StretchSignals& whole) {
    // Each stretch's half of the buffer begins on a page, as its passes are aligned to pages.
    const std::int64_t half = bufferSize / 2 / SearchPageSize * SearchPageSize;
    std::atomic<bool> firstFound{false};
    StretchSignals secondSignals = whole;
    secondSignals.earlierFound = &firstFound;
    std::int64_t secondResult = -1;
    std::thread second;
    try {
        second = std::thread([&] {
            secondResult = searchStretch(source, middle, scanner, buffer + half, bufferSize - half,
                                         secondSignals);
        });
    } catch (const std::system_error&) {
        return searchStretch(source, start, scanner, buffer, bufferSize, whole);
    }
    // Occurrences that begin before the middle end before it plus the pattern's tail; the bytes
    // from the middle on are counted by the second stretch.
    SourcePrefix first(source, middle + static_cast<std::int64_t>(scanner.size()) - 1);
    StretchSignals firstSignals = whole;
    firstSignals.reportEnd = middle;
    const std::int64_t firstResult =
        searchStretch(first, start, scanner, buffer, half, firstSignals);
    if (firstResult != -1) {
        firstFound.store(true, std::memory_order_relaxed);
    }
    second.join();
    return firstResult != -1 ? firstResult : secondResult;
}

std::int64_t resultOf(std::int64_t found) {
    return found == ReadFailed ? -1 : found;
}

}  // namespace

std::int64_t findForward(SearchSource& source, std::int64_t from, std::string_view pattern,
                         char* buffer, std::int64_t bufferSize, SearchControl* control) {
    const auto patternSize = static_cast<std::int64_t>(pattern.size());
    if (patternSize == 0 || patternSize > bufferSize) {
        return -1;
    }
    const PatternScanner scanner(pattern);
    const std::int64_t start = std::max<std::int64_t>(from, 0);
    if (control != nullptr) {
        control->searched.store(0, std::memory_order_relaxed);
    }
    // Two stretches where there is a second core to read and scan the other, enough bytes to
    // make it worth a thread, and room for each stretch's passes in half the buffer.
    const std::int64_t size = source.size();
    const bool split =
        size - start >= SearchSplitSize && std::thread::hardware_concurrency() >= 2 &&
        2 * (2 * SearchPageSize + std::max(SearchPassSize, 2 * patternSize)) <= bufferSize;
    if (split) {
        const std::int64_t middle = (start + (size - start) / 2) / SearchPageSize * SearchPageSize;
        return resultOf(searchInTwo(source, start, middle, scanner, buffer, bufferSize,
                                    StretchSignals::of(control)));
    }
    return resultOf(
        searchStretch(source, start, scanner, buffer, bufferSize, StretchSignals::of(control)));
}

}  // namespace tarvel
