#include "engine/UserMessages.h"

#include <cerrno>

#include <optional>

namespace tarvel::messages {

namespace {

// The system's reasons that a user can act on, in a few words. The C library has no Russian
// texts of its own here, and its English ones would stand alone in a Russian window. Nothing for
// a reason that means one thing to an open and another to a save.
std::optional<std::string> commonReason(int error) {
    switch (error) {
        case ELOOP:
            return LinksInACircle;
        case ENAMETOOLONG:
            return NameTooLong;
        case EMFILE:
        case ENFILE:
            return TooManyOpenFiles;
        case ENOMEM:
            return OutOfMemory;
        case ENXIO:
        case ENODEV:
            return DeviceUnavailable;
        case ESTALE:
        case ETIMEDOUT:
        case EHOSTDOWN:
        case EHOSTUNREACH:
            return NetworkDriveUnavailable;
        default:
            return std::nullopt;
    }
}

std::string openReason(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FileNotFound;
        case EACCES:
        case EPERM:
            return NoReadPermission;
        case EIO:
            return ReadError;
        default:
            return commonReason(error).value_or("Файл не открывается (ошибка " +
                                                std::to_string(error) + ")");
    }
}

// A save's create, write or rename: the name is the new file's, so a missing part of it is a
// folder, and a refusal is the folder's (a file the user may not write is refused before).
std::string saveReason(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FolderNotFound;
        case EACCES:
        case EPERM:
            return NoWritePermission;
        case EROFS:
            return ReadOnlyDisk;
        case ENOSPC:
        case EDQUOT:
            return NoSpaceOnDisk;
        case EFBIG:
            return FileTooLarge;
        case EIO:
            return WriteError;
        default:
            return commonReason(error).value_or("Файл не сохраняется (ошибка " +
                                                std::to_string(error) + ")");
    }
}

}  // namespace

std::string searchModeText(const SearchOptions& options) {
    switch (options.mode) {
        case SearchMode::Hex:
            return HexModeShown;
        case SearchMode::Regex:
            return options.matchCase ? RegexModeShown : RegexEitherCaseShown;
        case SearchMode::Text:
            break;
    }
    return options.matchCase ? std::string() : EitherCaseShown;
}

std::string occurrenceCountText(const OccurrenceCount& count) {
    if (count.atMark) {
        return "Вхождение " + std::to_string(count.before + 1) + " из " +
               std::to_string(count.total);
    }
    return "Вхождений: " + std::to_string(count.total);
}

std::string openFailureText(fileio::OpenFailure failure, int error) {
    using fileio::OpenFailure;
    switch (failure) {
        case OpenFailure::None:
        case OpenFailure::NoName:
            return {};
        case OpenFailure::NotFound:
            return FileNotFound;
        case OpenFailure::Folder:
            return IsAFolder;
        case OpenFailure::NotRegularFile:
            return NotARegularFile;
        case OpenFailure::NotReadable:
            return NoReadPermission;
        case OpenFailure::FolderNotAccessible:
            return NoFolderAccess;
        case OpenFailure::SystemError:
            return openReason(error);
    }
    return {};
}

std::string saveFailureText(SaveFailure failure, int error) {
    switch (failure) {
        case SaveFailure::None:
            return {};
        case SaveFailure::SourceFile:
            return IsTheSourceFile;
        case SaveFailure::Folder:
            return IsAFolder;
        case SaveFailure::NotRegularFile:
            return NotARegularFile;
        case SaveFailure::ReadOnly:
            return ReadOnlyFile;
        case SaveFailure::ReadFailed:
            return ReadError;
        case SaveFailure::SystemError:
            return saveReason(error);
        case SaveFailure::Cancelled:
            return SaveCancelled;
    }
    return {};
}

}  // namespace tarvel::messages
