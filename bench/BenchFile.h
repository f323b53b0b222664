#pragma once

#include <cstdint>
#include <string>

namespace tarvel::bench {

// A temporary file for a benchmark, removed when it is destroyed. Just written, it sits in the
// page cache, as a file that was viewed a moment ago does.
class BenchFile {
public:
    explicit BenchFile(const std::string& bytes);
    ~BenchFile();
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;

    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// `size` bytes that look like text with long and short lines: letters, digits, punctuation,
// blanks, a zero byte now and then, and line feeds. The same `seed` gives the same bytes.
std::string textLikeBytes(std::int64_t size, std::uint64_t seed);

}  // namespace tarvel::bench
