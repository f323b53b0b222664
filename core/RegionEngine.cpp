#include "RegionEngine.h"

#include "BufferToText.h"
#include "CheckedMath.h"
#include "FileIo.h"
#include "FmxUtils.h"
#include "ForwardSearch.h"
#include "HexLabel.h"
#include "RegionBytes.h"
#include "RegionSaver.h"

#include <algorithm>

namespace tarvel {

namespace {

// The hourglass for the time a handler reads the source file, given back however it ends.
class BusyCursor {
public:
    explicit BusyCursor(WindowPort& window) : m_window(window) { m_window.setBusyCursor(true); }
    ~BusyCursor() { m_window.setBusyCursor(false); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    WindowPort& m_window;
};

}  // namespace

RegionEngine::RegionEngine(WindowPort& window) : m_window(window) {
    m_fileName.setOnChange([this] { FileNameChange(); });
    m_offsetEdit.setOnChange([this] { OffsetEditChange(); });
    m_sizeEdit.setOnChange([this] { SizeEditChange(); });
}

void RegionEngine::adoptWorkBuffer(WorkBufferPtr buffer) {
    m_state.WorkBuffer = std::move(buffer);
    m_state.RegionText.reserve(static_cast<std::size_t>(WorkBufferSize));
}

void RegionEngine::releaseWorkBuffer() {
    m_state.WorkBuffer.reset();
}

void RegionEngine::closeSource() {
    if (m_state.FileOpened) {
        fileio::close(m_state.SourceHandle);
        m_state.FileOpened = false;
    }
}

void RegionEngine::FileNameChange() {
    RegionState& s = m_state;
    if (s.FileOpened) {
        fileio::close(s.SourceHandle);
        s.FileOpened = false;
    }
    const std::string name = m_fileName.fileName();
    if (!fileio::isRegularFile(name)) {
        return;
    }
    const int handle = fileio::openReadOnly(name);
    if (handle < 0) {
        return;
    }
    s.SourceHandle = handle;
    try {
        s.SourceSize = QueryFileSize(name);
        m_sourceKnown = true;
        m_window.setText(WindowPort::Text::FileSizeEdit, std::to_string(s.SourceSize));
        m_window.setText(WindowPort::Text::FileSizeLabel, HexLabelText(s.SourceSize));
        const std::int64_t limit = checkedSub(s.SourceSize, s.RegionSize);
        if (m_offsetEdit.value() >= limit) {
            m_offsetEdit.setValue(std::max<std::int64_t>(limit, 0));
        }
        m_offsetEdit.setMaxValue(std::max<std::int64_t>(checkedSub(s.SourceSize, 1), 0));
        s.FileOpened = true;
        ShowRegion();
    } catch (const std::exception&) {
        // The open is abandoned quietly; what was set before the failure stays.
        fileio::close(handle);
        s.FileOpened = false;
    }
}

void RegionEngine::OffsetEditChange() {
    RegionState& s = m_state;
    const std::int64_t v = m_offsetEdit.value();
    // The offset field pulls itself back so the region starts inside the file, and never lets
    // the region start before it.
    std::int64_t wanted = std::max<std::int64_t>(v, 0);
    if (m_sourceKnown) {
        const std::int64_t limit = checkedSub(s.SourceSize, s.RegionSize);
        if (v > limit) {
            wanted = std::max<std::int64_t>(limit, 0);
        }
    }
    if (wanted != v) {
        m_offsetEdit.setValue(wanted);
    }
    s.RegionOffset = m_offsetEdit.value();
    if (m_sourceKnown) {
        const std::int64_t f = std::min(checkedSub(s.SourceSize, s.RegionOffset), WorkBufferSize);
        if (m_sizeEdit.value() >= f) {
            m_sizeEdit.setValue(f);
        }
        m_sizeEdit.setMaxValue(f);
    }
    m_window.setText(WindowPort::Text::OffsetLabel, HexLabelText(s.RegionOffset));
    ShowRegion();
}

void RegionEngine::SizeEditChange() {
    m_state.RegionSize = m_sizeEdit.value();
    m_window.setText(WindowPort::Text::SizeLabel, HexLabelText(m_state.RegionSize));
    ShowRegion();
}

void RegionEngine::ShowRegion() {
    RegionState& s = m_state;
    if (!s.FileOpened) {
        return;
    }
    BusyCursor busy(m_window);
    // Only the bytes actually read are shown: never more than the buffer holds, never the
    // leftovers of an earlier read past the end of the file.
    const std::int64_t count = std::clamp<std::int64_t>(s.RegionSize, 0, WorkBufferSize);
    const std::int64_t got =
        ReadRegionBytes(s.SourceHandle, s.RegionOffset, count, s.WorkBuffer.get());
    if (BufferToText(s.WorkBuffer.get(), std::max<std::int64_t>(got, 0), s.RegionText)) {
        m_window.replaceViewText(s.RegionText);
    }
}

void RegionEngine::SearchBtnClick(const std::optional<std::string>& text) {
    RegionState& s = m_state;
    if (text && text->empty()) {
        m_window.showMessage("Введите строку для поиска !");
        return;
    }
    if (!s.FileOpened) {
        return;
    }
    std::int64_t hit = -1;
    if (text) {
        BusyCursor busy(m_window);
        hit =
            FindForward(s.SourceHandle, s.RegionOffset, *text, s.WorkBuffer.get(), WorkBufferSize);
    }
    // The fields cover the file as it was opened. An occurrence in bytes added to it since then
    // lies where the offset field cannot go, so the region could not be moved there.
    if (hit < 0 || hit >= s.SourceSize) {
        m_window.showMessage("Строка не найдена !");
        return;
    }
    s.RegionOffset = hit;
    // Shortened first, or the offset handler would pull a hit near the end of the file back.
    const std::int64_t rest = checkedSub(s.SourceSize, s.RegionOffset);
    if (rest < s.RegionSize) {
        s.RegionSize = rest;
    }
    m_offsetEdit.setValue(s.RegionOffset);
}

void RegionEngine::SaveBtnClick() {
    RegionState& s = m_state;
    if (!s.FileOpened) {
        return;
    }
    const std::optional<std::string> target = m_window.askSaveFileName();
    if (!target) {
        return;
    }
    if (!SaveRegion(s.SourceHandle, s.RegionOffset, s.RegionSize, s.WorkBuffer.get(),
                    WorkBufferSize, *target, s.TargetHandle)) {
        m_window.showMessage("Не удалось сохранить файл !");
    }
}

}  // namespace tarvel
