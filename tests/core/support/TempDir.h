#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // The full path of `name` inside the folder.
    std::string file(std::string_view name) const;
    // Writes `bytes` to `name` inside the folder and returns its full path.
    std::string write(std::string_view name, std::string_view bytes) const;

private:
    std::string m_path;
};

// `size` bytes in which byte i is 1 + (i * 7 + 3) mod 251: offsets are recognisable and no byte
// is zero, so a region's text equals its bytes.
std::string patternBytes(std::int64_t size);

// `size` bytes, none of them zero and with no repeating pattern: a piece of eight of them occurs
// only where it was taken, so a search finds exactly that place.
std::string distinctBytes(std::size_t size);

// The bytes [offset, offset + count) of `bytes` that exist: what a file of those bytes shows there.
std::string existingBytes(const std::string& bytes, std::size_t offset, std::size_t count);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace tarvel::test
