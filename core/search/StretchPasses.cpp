#include "search/StretchPasses.h"

#include "files/DataWalk.h"
#include "search/ForwardSearch.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

namespace tarvel {

StretchSignals StretchSignals::of(SearchControl* control, std::int64_t reportEnd) {
    if (control == nullptr) {
        return {};
    }
    return {&control->cancelRequested, nullptr, &control->searched, reportEnd};
}

// Each pass reads whole pages where it can, into a place in the buffer that lies the same way
// within a page as the file offset it reads from: the kernel then copies each page of the page
// cache in one piece. The bytes carried from the pass before, which may still begin an
// occurrence, lie just before that place; the pass scans both together.
SearchStatus searchStretch(SearchSource& source, std::int64_t from, const PatternScanner& scanner,
                           char* buffer, std::int64_t bufferSize, const StretchSignals& signals,
                           const OccurrenceVisitor& visit) {
    const auto patternSize = static_cast<std::int64_t>(scanner.size());
    // A pattern that zero bytes alone cannot make lies in no hole but may reach into one.
    const bool skipHoles = !scanner.mayLieInZeros();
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
    DataWalk dataWalk(source);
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
            return SearchStatus::Cancelled;
        }
        if (skipHoles && holeEnd < 0 && readFrom >= dataEnd) {
            const auto [dataStart, runEnd] = dataWalk.from(readFrom);
            // A hole shorter than two tails is read as it is: skipping it would save nothing.
            if (dataStart - readFrom >= std::max<std::int64_t>(2 * tail, 1)) {
                holeEnd = dataStart;
                zerosLeft = tail;
            } else {
                dataEnd = runEnd;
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
                return SearchStatus::ReadFailed;
            }
            if (got == 0) {
                return SearchStatus::NotFound;
            }
        }
        const std::int64_t filled = carried + got;
        // Each position that the whole pattern fits after is looked at once, in this pass or
        // the next; after a hit the scan goes on with the rest of this one.
        const char* const scanned = place - carried;
        for (std::int64_t next = 0;;) {
            const std::int64_t hit = scanner.find(scanned + next, filled - next);
            if (hit < 0) {
                break;
            }
            if (!visit({readFrom - carried + next + hit, patternSize})) {
                return SearchStatus::Found;
            }
            next += hit + 1;
        }
        readFrom += got;
        report(readFrom);
        // Keep the bytes that could still begin an occurrence ending in the next pass.
        const std::int64_t keep = std::min(tail, filled);
        std::memmove(placeFor(readFrom) - keep, place + got - keep, static_cast<std::size_t>(keep));
        carried = keep;
    }
}

bool worthSplitting(std::int64_t length, std::size_t patternSize, std::int64_t bufferSize) {
    const auto size = static_cast<std::int64_t>(patternSize);
    return length >= SearchSplitSize && std::thread::hardware_concurrency() >= 2 &&
           2 * (2 * SearchPageSize + std::max(SearchPassSize, 2 * size)) <= bufferSize;
}

std::int64_t splitPoint(std::int64_t start, std::int64_t end) {
    return (start + (end - start) / 2) / SearchPageSize * SearchPageSize;
}

void searchInTwo(std::int64_t start, std::int64_t middle, std::int64_t end, const StretchRun& run,
                 char* buffer, std::int64_t bufferSize, const StretchSignals& whole,
                 SplitWinner winner, const OccurrenceVisitor& earlier,
                 const OccurrenceVisitor& later, SearchStatus& earlierEnd, SearchStatus& laterEnd) {
    // Each stretch's half of the buffer begins on a page, as its passes are aligned to pages.
    const std::int64_t half = bufferSize / 2 / SearchPageSize * SearchPageSize;
    // Set once the winner's stretch has a hit, failed or was cancelled: the other's hits then
    // count for nothing.
    std::atomic<bool> earlierDecided{false};
    std::atomic<bool> laterDecided{false};
    StretchSignals earlierSignals = whole;
    StretchSignals laterSignals = whole;
    // The bytes from the middle on are counted by the later stretch.
    earlierSignals.reportEnd = middle;
    if (winner == SplitWinner::Earlier) {
        laterSignals.otherFound = &earlierDecided;
    } else if (winner == SplitWinner::Later) {
        earlierSignals.otherFound = &laterDecided;
    }
    const auto decides = [](const OccurrenceVisitor& visit, std::atomic<bool>& decided) {
        return OccurrenceVisitor([&visit, &decided](SearchHit hit) {
            decided.store(true, std::memory_order_relaxed);
            return visit(hit);
        });
    };
    const OccurrenceVisitor& earlierVisit =
        winner == SplitWinner::Earlier ? decides(earlier, earlierDecided) : earlier;
    const OccurrenceVisitor& laterVisit =
        winner == SplitWinner::Later ? decides(later, laterDecided) : later;
    std::thread second;
    try {
        second = std::thread([&] {
            laterEnd = run(middle, end, buffer + half, bufferSize - half, laterSignals, laterVisit);
            if (stoppedShort(laterEnd)) {
                laterDecided.store(true, std::memory_order_relaxed);
            }
        });
    } catch (const std::system_error&) {
        // One stretch, each start told to the visitor of its side.
        earlierEnd = run(start, end, buffer, bufferSize, whole, [&](SearchHit hit) {
            return (hit.offset < middle ? earlier : later)(hit);
        });
        laterEnd = earlierEnd;
        return;
    }
    earlierEnd = run(start, middle, buffer, half, earlierSignals, earlierVisit);
    if (stoppedShort(earlierEnd)) {
        earlierDecided.store(true, std::memory_order_relaxed);
    }
    second.join();
}

StretchRun patternStretches(SearchSource& source, const PatternScanner& scanner) {
    const auto tail = static_cast<std::int64_t>(scanner.size()) - 1;
    return [&source, &scanner, tail](std::int64_t from, std::int64_t end, char* passes,
                                     std::int64_t passesSize, const StretchSignals& signals,
                                     const OccurrenceVisitor& visit) {
        if (end == NoStretchEnd) {
            return searchStretch(source, from, scanner, passes, passesSize, signals, visit);
        }
        // Occurrences that begin before the end end before it plus the pattern's tail.
        SourcePrefix upToEnd(source, end + tail);
        return searchStretch(upToEnd, from, scanner, passes, passesSize, signals, visit);
    };
}

}  // namespace tarvel
