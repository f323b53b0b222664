#include "RegionSaver.h"

#include "FileIo.h"
#include "FileNameFieldModel.h"
#include "RegionBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace tarvel {

namespace {

// A link is written through, as a user expects, rather than replaced by a plain file.
std::string resolvedTarget(const std::string& target) {
    char resolved[PATH_MAX];
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
        ::realpath(target.c_str(), resolved) != nullptr) {
        return resolved;
    }
    return target;
}

bool isSameFile(int handle, const std::string& name) {
    struct stat source {};
    struct stat target {};
    return ::fstat(handle, &source) == 0 && ::stat(name.c_str(), &target) == 0 &&
           source.st_dev == target.st_dev && source.st_ino == target.st_ino;
}

// An existing target keeps its permissions; a new one gets those a plain create would give.
mode_t modeForTarget(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string baseName(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

bool SaveRegion(int sourceHandle, std::int64_t offset, std::int64_t size, char* buffer,
                std::int64_t bufferSize, const std::string& target, int& targetHandle) {
    const std::string path = resolvedTarget(target);
    if (path.empty() || isSameFile(sourceHandle, path)) {
        return false;
    }
    std::string temporary = folderPart(path) + "." + baseName(path) + ".XXXXXX";
    const int handle = ::mkostemp(temporary.data(), O_CLOEXEC);
    targetHandle = handle;
    if (handle < 0) {
        return false;
    }
    const std::int64_t count = std::clamp<std::int64_t>(size, 0, bufferSize);
    const std::int64_t got = ReadRegionBytes(sourceHandle, offset, count, buffer);
    bool ok = got >= 0 && fileio::writeAll(handle, buffer, got) == got &&
              ::fchmod(handle, modeForTarget(path)) == 0;
    ok = ::close(handle) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
    }
    return ok;
}

}  // namespace tarvel
