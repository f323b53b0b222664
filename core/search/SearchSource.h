#pragma once

#include "files/FileHoles.h"
#include "files/HoleMap.h"

#include <cstdint>

namespace tarvel {

// The bytes a search reads, and where a sparse file keeps holes (its HoleMap), which a search
// may skip without reading them. Tests put a source of their own in its place to lay out holes
// of any size or to slow the reads down.
class SearchSource : public HoleMap {
public:
    // Reads up to `count` bytes at `offset`: the number read, 0 at the end, -1 on failure.
    virtual std::int64_t read(std::int64_t offset, char* buffer, std::int64_t count) = 0;
    // The source's size, or -1 when it is not known.
    virtual std::int64_t size() { return -1; }
};

// An open file, its holes as FileHoles tells them.
class FileSearchSource : public SearchSource {
public:
    explicit FileSearchSource(int handle) : m_handle(handle), m_holes(handle) {}

    std::int64_t read(std::int64_t offset, char* buffer, std::int64_t count) override;
    std::int64_t dataFrom(std::int64_t offset) override;
    std::int64_t holeFrom(std::int64_t offset) override;
    std::int64_t size() override;

private:
    int m_handle;
    FileHoles m_holes;
};

// The bytes of another source before `end`, as if it ended there. The other source is read from
// more than one thread at once, so it must allow that (a file read with pread does).
class SourcePrefix : public SearchSource {
public:
    SourcePrefix(SearchSource& whole, std::int64_t end) : m_whole(whole), m_end(end) {}

    std::int64_t read(std::int64_t offset, char* buffer, std::int64_t count) override;
    std::int64_t dataFrom(std::int64_t offset) override;
    std::int64_t holeFrom(std::int64_t offset) override;
    std::int64_t size() override;

private:
    SearchSource& m_whole;
    std::int64_t m_end;
};

}  // namespace tarvel
