#pragma once

#include "engine/ChangeNotice.h"
#include "engine/FollowPort.h"
#include "engine/RegionController.h"
#include "engine/StatusLine.h"
#include "files/BackgroundCloser.h"
#include "files/FileInfo.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tarvel {

// The open source file: the name it was opened by, the file it was then (device, inode, size,
// modification time), its following on disk and whether its name has gone, and the closer that
// lets its handles go on a thread of their own.
class SourceController {
public:
    SourceController(RegionController& region, StatusLine& status, FollowPort& follow,
                     ChangeNotice& notice)
        : m_region(region), m_status(status), m_follow(follow), m_notice(notice) {}

    SourceController(const SourceController&) = delete;
    SourceController& operator=(const SourceController&) = delete;

    // Opens the name in the file-name field (FileNameChange): the old source is closed first; a
    // name that does not open says why in the status bar and leaves the view, the size texts and
    // the fields as they were.
    void open();
    // Brings the region up to date with the open file as it now is on disk (FollowSource).
    void follow();
    // Closes the source file, as the window closes.
    void close();

    // True while follow takes in a new size, so that the refresh of the region shown keeps the
    // reader's place.
    bool following() const { return m_following; }
    // Whether the open file's name has stopped naming anything.
    bool gone() const { return m_status.sourceGone(); }

    // How the handles are closed; tests hold a close here. The closer replaced finishes its
    // closes first.
    void setClose(BackgroundCloser::CloseFunction close) {
        m_closer = std::make_unique<BackgroundCloser>(std::move(close));
    }

private:
    // The rest of an open once the size is known; an error part-way abandons the open without a
    // word.
    void showSourceOfSize(std::int64_t size);
    // Closes the source after an error part-way through an open.
    void abandon();

    RegionController& m_region;
    StatusLine& m_status;
    FollowPort& m_follow;
    ChangeNotice& m_notice;
    std::string m_sourceName;
    fileio::FileInfo m_sourceInfo;
    bool m_following = false;
    std::unique_ptr<BackgroundCloser> m_closer = std::make_unique<BackgroundCloser>();
};

}  // namespace tarvel
