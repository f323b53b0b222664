#pragma once

#include "files/FileInfo.h"

#include <string>

namespace tarvel::fileio {

// Why a name does not open as a source file.
enum class OpenFailure {
    None,
    NoName,
    NotFound,
    Folder,
    NotRegularFile,
    NotReadable,
    // A folder on the way to the file may not be searched.
    FolderNotAccessible,
    // Any other refusal of the system; its errno says which.
    SystemError,
};

// A source file opened by name, or why it did not open. The handle is the caller's to close:
// the region state keeps it as a number while the file is shown.
struct OpenedSource {
    int handle = -1;
    OpenFailure failure = OpenFailure::None;
    int error = 0;
    // The file opened, from its handle.
    FileInfo info;
};

// Opens `name` read-only as a source: a regular file after following links. Folders, FIFOs,
// sockets and devices are refused without being opened. Never blocks, never creates.
OpenedSource openSource(const std::string& name);

// Opens a regular file read-only, as openSource does; -1 on failure.
int openReadOnly(const std::string& name);

}  // namespace tarvel::fileio
