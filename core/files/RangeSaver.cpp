/*
 * Saves a range of an open file into a target. saveRange cuts the range to what the source holds,
 * wraps it in a StreamedRange and hands that to saveTarget; the object's write passes each request
 * on to copyRange.
 */
#include "files/RangeSaver.h"

#include "files/FileInfo.h"
#include "files/RangeCopy.h"
#include "files/TargetSave.h"

#include <cerrno>

#include <algorithm>

namespace tarvel {

namespace {

// The range, copied from the source straight into the target.
class StreamedRange : public TargetBytes {
public:
    StreamedRange(int source, std::int64_t offset, std::int64_t count, CopyControl* control)
        : m_source(source), m_offset(offset), m_count(count), m_control(control) {}

    SaveResult prepare() override { return {}; }
    std::int64_t length() const override { return m_count; }
    // `from` and `to` count from the start of the range, so only the source side adds m_offset:
    // with m_offset 100, `from` 10 and `to` 30, 20 bytes go from source offset 110 to target
    // offset 10.
    SaveResult write(int handle, std::int64_t from, std::int64_t to, TargetArea area) override {
        return copyRange(m_source, m_offset + from, handle, from, to - from, area, m_control);
    }

private:
    int m_source;
    std::int64_t m_offset;
    std::int64_t m_count;
    CopyControl* m_control;
};

}  // namespace

SaveResult saveRange(int sourceHandle, std::int64_t offset, std::int64_t size,
                     const std::string& target, int& targetHandle, CopyControl* control,
                     const std::function<void()>& beforeNaming) {
    const auto source = fileio::infoOf(sourceHandle);
    if (!source) {
        return {SaveFailure::ReadFailed, errno};
    }
    // The start is clamped first so that the room left after it cannot be negative. In a source of
    // 100 bytes, offset 90 with size 50 gives 10 bytes, and offset 120 gives none.
    const std::int64_t start = std::clamp<std::int64_t>(offset, 0, source->size);
    const std::int64_t count = std::clamp<std::int64_t>(size, 0, source->size - start);
    StreamedRange range(sourceHandle, start, count, control);
    return saveTarget(sourceHandle, target, targetHandle, range, beforeNaming);
}

}  // namespace tarvel
