#include "files/OpenedSource.h"

#include "files/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>

namespace tarvel::fileio {

namespace {

OpenFailure failureOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return OpenFailure::NotFound;
        case EACCES:
        case EPERM:
            return OpenFailure::NotReadable;
        default:
            return OpenFailure::SystemError;
    }
}

OpenedSource refused(OpenFailure failure, int error = 0) {
    OpenedSource result;
    result.failure = failure;
    result.error = error;
    return result;
}

}  // namespace

OpenedSource openSource(const std::string& name) {
    if (name.empty()) {
        return refused(OpenFailure::NoName);
    }
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        const int error = errno;
        // Permission is refused here by a folder on the way, not by the file itself.
        const OpenFailure failure = failureOf(error);
        return refused(
            failure == OpenFailure::NotReadable ? OpenFailure::FolderNotAccessible : failure,
            error);
    }
    if (S_ISDIR(st.st_mode)) {
        return refused(OpenFailure::Folder);
    }
    if (!S_ISREG(st.st_mode)) {
        return refused(OpenFailure::NotRegularFile);
    }
    // O_NONBLOCK keeps a FIFO that slipped in between the check and the open from blocking; the
    // look at the handle below then refuses it. Regular files ignore the flag.
    FileHandle file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.isOpen()) {
        const int error = errno;
        return refused(failureOf(error), error);
    }
    const std::optional<FileInfo> info = infoOf(file.get());
    if (!info || info->kind != FileInfo::Kind::Regular) {
        return refused(OpenFailure::NotRegularFile);
    }
    OpenedSource opened;
    opened.handle = file.release();
    opened.info = *info;
    return opened;
}

int openReadOnly(const std::string& name) {
    return openSource(name).handle;
}

}  // namespace tarvel::fileio
