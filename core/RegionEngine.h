#pragma once

#include "FileNameFieldModel.h"
#include "RegionState.h"
#include "SpinFieldModel.h"
#include "WindowPort.h"

#include <optional>
#include <string>

namespace tarvel {

// The region handlers of the window and the state they share. The three fields are models that
// the window's widgets render; writing a field from here runs that field's handler, nested, as
// an edit by the user would.
class RegionEngine {
public:
    explicit RegionEngine(WindowPort& window);

    RegionEngine(const RegionEngine&) = delete;
    RegionEngine& operator=(const RegionEngine&) = delete;

    RegionState& state() { return m_state; }
    const RegionState& state() const { return m_state; }
    FileNameFieldModel& fileName() { return m_fileName; }
    SpinFieldModel& offsetEdit() { return m_offsetEdit; }
    SpinFieldModel& sizeEdit() { return m_sizeEdit; }

    // Takes the work buffer, allocated once by the window; the view's text is reserved beside it
    // so that later refreshes never allocate.
    void adoptWorkBuffer(WorkBufferPtr buffer);
    // Releases the buffer and closes the source file, as the window closes.
    void releaseWorkBuffer();
    void closeSource();

    void FileNameChange();
    void OffsetEditChange();
    void SizeEditChange();
    void ShowRegion();
    // `text` is the search field's text in the view's code page, or nothing when it holds a
    // character that code page cannot show (such a text occurs nowhere).
    void SearchBtnClick(const std::optional<std::string>& text);
    void SaveBtnClick();

private:
    WindowPort& m_window;
    RegionState m_state;
    FileNameFieldModel m_fileName{"SourceFileName"};
    SpinFieldModel m_offsetEdit{"0", 0, 0, 1000};
    SpinFieldModel m_sizeEdit{"1000", 1, WorkBufferSize, 1000};
    // SourceSize means something only once a file has been opened; until then the offset handler
    // leaves the size field and its range alone.
    bool m_sourceKnown = false;
};

}  // namespace tarvel
