#include "RegionSaver.h"

#include "FileIo.h"
#include "PathName.h"
#include "RegionBytes.h"

#include <algorithm>

namespace tarvel {

namespace {

bool isSameFile(int handle, const std::string& name) {
    const auto source = fileio::infoOf(handle);
    const auto target = fileio::infoOf(name);
    return source && target && source->isSameFileAs(*target);
}

// An existing target keeps its permissions; a new one gets those a plain create would give.
unsigned modeForTarget(const std::string& target) {
    const auto info = fileio::infoOf(target);
    return info ? info->mode : fileio::modeForNewFile();
}

}  // namespace

bool SaveRegion(int sourceHandle, std::int64_t offset, std::int64_t size, char* buffer,
                std::int64_t bufferSize, const std::string& target, int& targetHandle) {
    // A link is written through, as a user expects, rather than replaced by a plain file.
    const std::string path = fileio::followLinks(target);
    if (path.empty() || isSameFile(sourceHandle, path)) {
        return false;
    }
    std::string temporary = folderPart(path) + "." + baseName(path) + ".XXXXXX";
    const int handle = fileio::createUnique(temporary);
    targetHandle = handle;
    if (handle < 0) {
        return false;
    }
    const std::int64_t count = std::clamp<std::int64_t>(size, 0, bufferSize);
    const std::int64_t got = ReadRegionBytes(sourceHandle, offset, count, buffer);
    bool ok = got >= 0 && fileio::writeAll(handle, buffer, got) == got &&
              fileio::setMode(handle, modeForTarget(path));
    ok = fileio::closeChecked(handle) && ok;
    ok = ok && fileio::replace(temporary, path);
    if (!ok) {
        fileio::remove(temporary);
    }
    return ok;
}

}  // namespace tarvel
