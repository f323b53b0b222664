#pragma once

#include "engine/QuestionPort.h"
#include "engine/RangeFields.h"
#include "engine/RegionController.h"
#include "engine/ShownRegion.h"
#include "engine/SourceController.h"
#include "engine/StatusLine.h"
#include "engine/WorkPort.h"
#include "files/CopyControl.h"
#include "files/SaveResult.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tarvel {

// Saving: the region (SaveBtnClick), the view's selection, a range chosen in the range dialog or
// given by a caller; the save dialog, the file brought up to date after it, and what the box and
// the status bar say of the result.
class SaveController {
public:
    SaveController(RegionController& region, SourceController& source, const ShownRegion& shown,
                   StatusLine& status, QuestionPort& questions, WorkPort& work);

    SaveController(const SaveController&) = delete;
    SaveController& operator=(const SaveController&) = delete;

    void SaveBtnClick();
    // The bytes [from, to) of the view's text, which starts at the region shown, saved as the
    // bytes of the file they show (whatever the encoding, zero bytes as zero bytes) by saveRange.
    void saveSelection(std::size_t from, std::size_t to);
    // Asks for a range of the file, proposing the region, then saves it by saveRange.
    void saveChosenRange();
    // Asks for the target's name and saves `range` of the file through the save dialog and by the
    // rules of the region save, but of any length, streamed, the copy run by the window with
    // progress and cancel (WorkPort::runCopy). A cancelled copy leaves the target as it was and
    // says so in the status bar only; a failed one as the region save.
    void saveRange(const FileRange& range);

    // True while a range save's copy runs: the source file is then the copy's.
    bool running() const { return m_running; }

    // How a range is saved (saveRange, RangeSaver.h); tests hold the copy here until they let it
    // go.
    using RangeSave = std::function<SaveResult(int sourceHandle, const FileRange& range,
                                               const std::string& target, int& targetHandle,
                                               CopyControl& control)>;
    void setRangeSave(RangeSave save) { m_rangeSave = std::move(save); }

private:
    // The save dialog's name for a save, once the file has been brought up to date; nothing when
    // the user cancelled or the file no longer opens (the box then says that nothing was saved).
    std::optional<std::string> askTarget();
    // The box that says that nothing was saved and the status bar's reason, or the resting
    // status after a save that succeeded; a cancel is told in the status bar only.
    void tellResult(const SaveResult& saved);

    RegionController& m_region;
    SourceController& m_source;
    const ShownRegion& m_shown;
    StatusLine& m_status;
    QuestionPort& m_questions;
    WorkPort& m_work;
    bool m_running = false;
    RangeSave m_rangeSave;
};

}  // namespace tarvel
