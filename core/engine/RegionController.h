#pragma once

#include "engine/FileNameFieldModel.h"
#include "engine/LabelPort.h"
#include "engine/RangeFields.h"
#include "engine/RegionState.h"
#include "engine/SpinFieldModel.h"
#include "engine/StatusLine.h"
#include "files/WorkBuffer.h"

#include <cstdint>
#include <functional>

namespace tarvel {

// The region: the state the handlers share, the three field models and the cascades between
// them. Writing a field from here runs that field's handler, nested, as an edit by the user would
// (the front wires each field to its handler). Every way of moving the region to a place in the
// file (a found occurrence, later a hit list, a mark, a map) goes through goTo.
class RegionController {
public:
    RegionController(LabelPort& labels, StatusLine& status) : m_labels(labels), m_status(status) {}

    RegionController(const RegionController&) = delete;
    RegionController& operator=(const RegionController&) = delete;

    RegionState& state() { return m_state; }
    const RegionState& state() const { return m_state; }
    FileNameFieldModel& fileName() { return m_fileName; }
    const FileNameFieldModel& fileName() const { return m_fileName; }
    SpinFieldModel& offsetEdit() { return m_offsetEdit; }
    SpinFieldModel& sizeEdit() { return m_sizeEdit; }

    // The refresh of the region shown (ShowRegion), which each cascade ends with.
    void setShow(std::function<void()> show) { m_show = std::move(show); }

    void OffsetEditChange();
    void SizeEditChange();

    // The part of an open that follows the size query: the size texts, the offset's pull-back
    // and range, then the one refresh. Runs with FileOpened false until that refresh, so the
    // nested handlers show nothing.
    void takeInSourceOfSize(std::int64_t size);

    // Moves the region to start at `range.offset`, through the offset field, its size cut to the
    // rest of the file and widened, as far as the size field goes, to hold `range.size` bytes.
    // False, and nothing moves, when no file is open or the offset lies outside the file as last
    // measured: the fields cover only that, so the region could not be moved there.
    bool goTo(const FileRange& range);

private:
    LabelPort& m_labels;
    StatusLine& m_status;
    std::function<void()> m_show;
    RegionState m_state;
    FileNameFieldModel m_fileName{"SourceFileName"};
    SpinFieldModel m_offsetEdit{"0", 0, 0, 1000};
    SpinFieldModel m_sizeEdit{"1000", 1, WorkBufferSize, 1000};
    // SourceSize means something only once a file has been opened; until then the offset handler
    // leaves the size field and its range alone.
    bool m_sourceKnown = false;
};

}  // namespace tarvel
