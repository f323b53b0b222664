#include "engine/SaveController.h"

#include "engine/BusyCursor.h"
#include "engine/ScopedFlag.h"
#include "engine/UserMessages.h"
#include "files/RangeSaver.h"
#include "files/RegionSaver.h"
#include "files/WorkBuffer.h"

#include <algorithm>

namespace tarvel {

SaveController::SaveController(RegionController& region, SourceController& source,
                               const ShownRegion& shown, StatusLine& status,
                               QuestionPort& questions, WorkPort& work)
    : m_region(region),
      m_source(source),
      m_shown(shown),
      m_status(status),
      m_questions(questions),
      m_work(work),
      m_rangeSave([](int sourceHandle, const FileRange& range, const std::string& target,
                     int& targetHandle, CopyControl& control) {
          return tarvel::saveRange(sourceHandle, range.offset, range.size, target, targetHandle,
                                   &control);
      }) {}

void SaveController::SaveBtnClick() {
    RegionState& s = m_region.state();
    if (!s.FileOpened) {
        return;
    }
    const std::optional<std::string> target = askTarget();
    if (!target) {
        return;
    }
    tellResult(saveRegion(s.SourceHandle, s.RegionOffset, s.RegionSize, s.WorkBuffer.get(),
                          WorkBufferSize, *target, s.TargetHandle));
}

void SaveController::saveSelection(std::size_t from, std::size_t to) {
    if (!m_region.state().FileOpened || !m_shown.showsAny() || to <= from) {
        return;
    }
    saveRange({m_shown.fileOffsetOf(from), static_cast<std::int64_t>(to - from)});
}

void SaveController::saveChosenRange() {
    const RegionState& s = m_region.state();
    if (!s.FileOpened) {
        return;
    }
    const std::int64_t start = std::clamp<std::int64_t>(s.RegionOffset, 0, s.SourceSize);
    const std::int64_t size = std::clamp<std::int64_t>(s.RegionSize, 0, s.SourceSize - start);
    const std::optional<FileRange> range = m_questions.askSaveRange({start, size}, s.SourceSize);
    if (range) {
        saveRange(*range);
    }
}

void SaveController::saveRange(const FileRange& range) {
    RegionState& s = m_region.state();
    const std::optional<std::string> target = askTarget();
    if (!target) {
        return;
    }
    const int source = s.SourceHandle;
    const std::int64_t inFile = std::clamp<std::int64_t>(
        range.size, 0, std::max<std::int64_t>(s.SourceSize - range.offset, 0));
    SaveResult saved;
    {
        BusyCursor busy(m_work);
        ScopedFlag running(m_running);
        saved = m_work.runCopy(
            [&](CopyControl& control) {
                return m_rangeSave(source, range, *target, s.TargetHandle, control);
            },
            inFile);
    }
    tellResult(saved);
}

std::optional<std::string> SaveController::askTarget() {
    std::optional<std::string> target = m_questions.askSaveFileName();
    if (!target) {
        return std::nullopt;
    }
    // The file may have changed while the dialog was open; what is saved is taken from the file
    // as it is now. Should its name now name something that does not open, the user is told that
    // nothing was saved (the status bar says why).
    m_source.follow();
    if (!m_region.state().FileOpened) {
        m_questions.showMessage(messages::CouldNotSave);
        return std::nullopt;
    }
    return target;
}

void SaveController::tellResult(const SaveResult& saved) {
    // The box says that nothing was saved, the status bar why, until a save succeeds or the
    // file's state is to be told. A cancel was the user's own choice: it needs no box.
    if (saved) {
        m_status.showResting();
    } else {
        m_status.show(messages::saveFailureText(saved.failure, saved.error));
    }
    if (!saved && saved.failure != SaveFailure::Cancelled) {
        m_questions.showMessage(messages::CouldNotSave);
    }
}

}  // namespace tarvel
