// Bytes in memory as a search source, laid out as the tests and the fuzz targets need it.
#pragma once

#include "search/SearchSource.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel::test {

// Bytes in memory as a search source that may be read from two threads at once: holes where
// `holes` puts them (their bytes must be zero), answering as lseek's SEEK_DATA and SEEK_HOLE do
// (the end counts as the start of a hole); reads of at most `readLimit` bytes (0: no limit);
// reads that reach into [failFrom, failTo) fail; a size known or not.
class LaidOutSource : public SearchSource {
public:
    explicit LaidOutSource(std::string_view bytes,
                           std::vector<std::pair<std::int64_t, std::int64_t>> holes = {})
        : m_bytes(bytes), m_holes(std::move(holes)) {}

    std::int64_t read(std::int64_t offset, char* buffer, std::int64_t count) override {
        if (offset < failTo && offset + count > failFrom) {
            return -1;
        }
        std::int64_t n = std::clamp<std::int64_t>(std::ssize(m_bytes) - offset, 0, count);
        if (readLimit > 0) {
            n = std::min(n, readLimit);
        }
        std::memcpy(buffer, m_bytes.data() + std::min<std::int64_t>(offset, std::ssize(m_bytes)),
                    static_cast<std::size_t>(n));
        bytesRead.fetch_add(n, std::memory_order_relaxed);
        return n;
    }

    std::int64_t dataFrom(std::int64_t offset) override {
        // Holes may touch or overlap: follow them to the first byte outside every one.
        for (bool moved = true; moved;) {
            moved = false;
            for (const auto& [start, end] : m_holes) {
                if (start <= offset && offset < end) {
                    offset = end;
                    moved = true;
                }
            }
        }
        return offset;
    }

    std::int64_t holeFrom(std::int64_t offset) override {
        std::int64_t hole = std::ssize(m_bytes);
        for (const auto& [start, end] : m_holes) {
            if (start >= offset) {
                hole = std::min(hole, start);
            }
        }
        return std::max(hole, offset);
    }

    std::int64_t size() override { return knowsSize ? std::ssize(m_bytes) : -1; }

    std::int64_t readLimit = 0;
    std::int64_t failFrom = 0;
    std::int64_t failTo = 0;
    bool knowsSize = true;
    std::atomic<std::int64_t> bytesRead{0};

private:
    std::string_view m_bytes;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_holes;  // [start, end)
};

}  // namespace tarvel::test
