#include "engine/SourceController.h"

#include "engine/ScopedFlag.h"
#include "engine/UserMessages.h"
#include "files/FmxUtils.h"
#include "files/OpenedSource.h"

#include <exception>
#include <optional>

namespace tarvel {

void SourceController::close() {
    RegionState& s = m_region.state();
    if (s.FileOpened) {
        m_closer->close(s.SourceHandle);
        s.FileOpened = false;
        m_notice.note(Change::File);
    }
}

void SourceController::open() {
    RegionState& s = m_region.state();
    close();
    m_notice.note(Change::File);
    // A count, or why an expression was refused or given up, tells of the file it was made in.
    m_status.forgetSearchText();
    const std::string name = m_region.fileName().fileName();
    const fileio::OpenedSource opened = fileio::openSource(name);
    if (opened.handle < 0) {
        // Nothing else changes: the view, the size texts and the fields keep the last file's.
        m_status.show(messages::openFailureText(opened.failure, opened.error));
        m_follow.followSource({});
        return;
    }
    m_status.show({});
    s.SourceHandle = opened.handle;
    m_sourceName = name;
    m_sourceInfo = opened.info;
    m_status.forgetSourceGone();
    m_follow.followSource(name);
    showSourceOfSize(QueryFileSize(opened.handle));
}

void SourceController::showSourceOfSize(std::int64_t size) {
    try {
        m_region.takeInSourceOfSize(size);
    } catch (const std::exception&) {
        // The open is abandoned quietly; what was set before the failure stays.
        abandon();
    }
}

void SourceController::abandon() {
    // FileOpened may still be false here, so close would not see the handle.
    RegionState& s = m_region.state();
    m_closer->close(s.SourceHandle);
    s.FileOpened = false;
    m_follow.followSource({});
    m_notice.note(Change::File);
}

void SourceController::follow() {
    RegionState& s = m_region.state();
    if (!s.FileOpened) {
        return;
    }
    const std::optional<fileio::FileInfo> named = fileio::infoOf(m_sourceName);
    if (named && !named->isSameFileAs(m_sourceInfo)) {
        open();
        return;
    }
    // A name that cannot be looked up for another reason (a folder's permissions taken away)
    // says nothing either way, so the status stays as it was. Only a change of the answer is
    // told: the status may meanwhile say why a save failed, which a notice that the file grew
    // must not wipe out.
    const bool gone = !named && fileio::namesNothing(m_sourceName);
    if ((named || gone) && gone != m_status.sourceGone()) {
        m_status.setSourceGone(gone);
        m_notice.note(Change::File);
    }
    // The open file is read on while its name is gone: a program may still be writing to it,
    // and the region shown can still be saved.
    const std::optional<fileio::FileInfo> now = fileio::infoOf(s.SourceHandle);
    if (!now || now->size == s.SourceSize) {
        return;
    }
    s.FileOpened = false;
    m_notice.note(Change::File);
    ScopedFlag following(m_following);
    showSourceOfSize(now->size);
}

}  // namespace tarvel
