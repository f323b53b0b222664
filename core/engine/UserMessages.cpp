#include "engine/UserMessages.h"

#include <cerrno>

namespace tarvel::messages {

namespace {

// The system's reasons that a user can act on, in a few words. The C library has no Russian
// texts of its own here, and its English ones would stand alone in a Russian window.
std::string systemReason(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return FileNotFound;
        case EACCES:
        case EPERM:
            return NoReadPermission;
        case ELOOP:
            return "Ссылки на файл замкнуты в круг";
        case ENAMETOOLONG:
            return "Слишком длинное имя файла";
        case EMFILE:
        case ENFILE:
            return "Открыто слишком много файлов";
        case ENOMEM:
            return OutOfMemory;
        case EIO:
            return "Ошибка чтения с диска";
        case ENXIO:
        case ENODEV:
            return "Устройство недоступно";
        case ESTALE:
        case ETIMEDOUT:
        case EHOSTDOWN:
        case EHOSTUNREACH:
            return "Сетевой диск недоступен";
        default:
            return "Файл не открывается (ошибка " + std::to_string(error) + ")";
    }
}

}  // namespace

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
            return systemReason(error);
    }
    return {};
}

}  // namespace tarvel::messages
