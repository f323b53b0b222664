#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel::bench {

// The two regions that a warm-run mode shows in turn: SIZE bytes at OFFSET + 1, then at OFFSET,
// and so on. A refresh whose text equals the view's leaves the view alone, so each run must show
// a different text to time the whole refresh; the region at OFFSET is the one shown before the
// first run.
class AlternatingRegion {
public:
    // Throws when the file is shorter than OFFSET + SIZE + 1 or when the two regions read the
    // same (a file of one repeated byte).
    AlternatingRegion(const std::string& path, std::int64_t offset, std::int64_t size);

    std::int64_t offset() const { return m_offset; }
    std::int64_t size() const { return m_size; }
    // Where run `run` starts.
    std::int64_t offsetOf(int run) const { return m_offset + (run + 1) % 2; }
    // The text the view must show after run `run`: the bytes with every zero byte as a blank.
    std::string_view textOf(int run) const;

private:
    std::int64_t m_offset;
    std::int64_t m_size;
    // SIZE + 1 bytes from OFFSET, zero bytes already blanks.
    std::string m_text;
};

}  // namespace tarvel::bench
