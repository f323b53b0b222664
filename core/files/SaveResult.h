#pragma once

namespace tarvel {

// Why a save wrote nothing.
enum class SaveFailure {
    None,
    // The target is the open source file, under whatever name.
    SourceFile,
    Folder,
    // A FIFO, a device, a socket, a link to nothing.
    NotRegularFile,
    // An existing file the user may not write.
    ReadOnly,
    // The source file could not be read; the errno says why.
    ReadFailed,
    // The system refused to write the target; the errno says why (a full disk among others).
    SystemError,
    // The user asked the copy to stop; the target is as it was.
    Cancelled,
};

struct SaveResult {
    SaveFailure failure = SaveFailure::None;
    int error = 0;

    explicit operator bool() const { return failure == SaveFailure::None; }
};

}  // namespace tarvel
