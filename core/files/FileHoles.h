#pragma once

#include "files/HoleMap.h"

namespace tarvel {

// The holes of an open file, as lseek's SEEK_DATA and SEEK_HOLE tell them. A file system that
// keeps no holes, or cannot say where they are, reports the whole file as data.
class FileHoles final : public HoleMap {
public:
    explicit FileHoles(int handle) : m_handle(handle) {}

    std::int64_t dataFrom(std::int64_t offset) override;
    std::int64_t holeFrom(std::int64_t offset) override;

private:
    int m_handle;
};

}  // namespace tarvel
