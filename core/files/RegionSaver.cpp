#include "files/RegionSaver.h"

#include "files/FileWrite.h"
#include "files/RegionBytes.h"
#include "files/TargetSave.h"

#include <cerrno>

#include <algorithm>

namespace tarvel {

namespace {

// The region, read whole into the buffer before the target is touched, so a failed read changes
// nothing; then written from it.
class BufferedRegion : public TargetBytes {
public:
    BufferedRegion(int source, std::int64_t offset, std::int64_t count, char* buffer)
        : m_source(source), m_offset(offset), m_count(count), m_buffer(buffer) {}

    SaveResult prepare() override {
        const std::int64_t got = readRegionBytes(m_source, m_offset, m_count, m_buffer);
        if (got < 0) {
            return {SaveFailure::ReadFailed, errno};
        }
        m_count = got;
        return {};
    }
    std::int64_t length() const override { return m_count; }
    SaveResult write(int handle, std::int64_t from, std::int64_t to, TargetArea area) override {
        const std::int64_t count = to - from;
        // A new file is written from its start in one write; in place, at the offsets.
        const bool written = area == TargetArea::Fresh && from == 0
                                 ? fileio::writeAll(handle, m_buffer, count) == count
                                 : fileio::writeAllAt(handle, from, m_buffer + from, count);
        return written ? SaveResult{} : SaveResult{SaveFailure::SystemError, errno};
    }

private:
    int m_source;
    std::int64_t m_offset;
    std::int64_t m_count;
    char* m_buffer;
};

}  // namespace

SaveResult saveRegion(int sourceHandle, std::int64_t offset, std::int64_t size, char* buffer,
                      std::int64_t bufferSize, const std::string& target, int& targetHandle,
                      const std::function<void()>& beforeNaming) {
    BufferedRegion region(sourceHandle, offset, std::clamp<std::int64_t>(size, 0, bufferSize),
                          buffer);
    return saveTarget(sourceHandle, target, targetHandle, region, beforeNaming);
}

}  // namespace tarvel
