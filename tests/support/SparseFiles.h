#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvel::test {

// A stretch of data in a sparse file: `length` bytes at `offset`, none of them zero.
struct DataStretch {
    std::int64_t offset;
    std::int64_t length;
};

// Writes a file of `size` bytes that holds data only in `stretches` and holes elsewhere (where
// the file system keeps holes); byte i of the data is 1 + (i * 7 + 3) mod 251. False on failure.
bool writeSparseFile(const std::string& path, std::int64_t size,
                     const std::vector<DataStretch>& stretches);

// Copies [offset, offset + count) of `source` to a new `target` with coreutils dd
// (iflag=skip_bytes,count_bytes), run as a child process; false when dd fails.
bool copyWithDd(const std::string& source, std::int64_t offset, std::int64_t count,
                const std::string& target);

// The bytes the file's blocks take on the disk (st_blocks), or -1.
std::int64_t allocatedBytes(const std::string& path);

// Whether the file system of `folder` keeps holes that SEEK_DATA finds.
bool keepsHoles(const std::string& folder);

}  // namespace tarvel::test
