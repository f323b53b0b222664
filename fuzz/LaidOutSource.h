// A file in memory with holes, for the search targets.
#pragma once

#include "search/SearchSource.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel::fuzz {

// A file in memory with holes where the layout puts them, answering as lseek's SEEK_DATA and
// SEEK_HOLE do: the end of the file counts as the start of a hole.
class LaidOutSource : public SearchSource {
public:
    LaidOutSource(std::string_view file, std::vector<std::pair<std::int64_t, std::int64_t>> holes,
                  std::int64_t readLimit, bool knowsSize = false)
        : m_file(file), m_holes(std::move(holes)), m_readLimit(readLimit), m_knowsSize(knowsSize) {}

    std::int64_t read(std::int64_t offset, char* buffer, std::int64_t count) override {
        const auto size = static_cast<std::int64_t>(m_file.size());
        if (offset >= size) {
            return 0;
        }
        std::int64_t n = std::min(count, size - offset);
        if (m_readLimit > 0) {
            n = std::min(n, m_readLimit);
        }
        std::memcpy(buffer, m_file.data() + offset, static_cast<std::size_t>(n));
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
        std::int64_t hole = static_cast<std::int64_t>(m_file.size());
        for (const auto& [start, end] : m_holes) {
            if (start >= offset) {
                hole = std::min(hole, start);
            }
        }
        return std::max(hole, offset);
    }

    std::int64_t size() override {
        return m_knowsSize ? static_cast<std::int64_t>(m_file.size()) : -1;
    }

private:
    std::string_view m_file;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_holes;  // [start, end), inside the file
    std::int64_t m_readLimit;
    bool m_knowsSize;
};

// The holes that `count` pairs of numbers (start, length) lay out in `file`, cut to fit it; their
// bytes become zeros.
inline std::vector<std::pair<std::int64_t, std::int64_t>> layOutHoles(std::string& file,
                                                                      const std::int64_t* pairs,
                                                                      std::size_t count) {
    const auto fileSize = static_cast<std::int64_t>(file.size());
    std::vector<std::pair<std::int64_t, std::int64_t>> holes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t start = std::clamp<std::int64_t>(pairs[2 * i], 0, fileSize);
        const std::int64_t length = std::clamp<std::int64_t>(pairs[2 * i + 1], 0, fileSize - start);
        if (length > 0) {
            holes.emplace_back(start, start + length);
            std::fill_n(file.begin() + start, length, '\0');
        }
    }
    return holes;
}

}  // namespace tarvel::fuzz
