#pragma once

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

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace tarvel::test
