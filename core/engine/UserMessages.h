#pragma once

#include "files/FileIo.h"

#include <string>

// Every text the region engine shows the user, named once. Message boxes hold one sentence
// ending in " !"; the status bar holds a few words without it.
namespace tarvel::messages {

inline const std::string EnterSearchText = "Введите строку для поиска !";
inline const std::string TextNotFound = "Строка не найдена !";
inline const std::string CouldNotSave = "Не удалось сохранить файл !";
// Wherever memory runs out: the work buffer at the start, any handler, opening a file.
inline const std::string OutOfMemory = "Не хватает оперативной памяти !";

inline const std::string FileNotFound = "Файл не найден";
inline const std::string IsAFolder = "Это папка";
inline const std::string NotARegularFile = "Это не обычный файл";
inline const std::string NoReadPermission = "Нет прав на чтение файла";
inline const std::string NoFolderAccess = "Нет доступа к папке файла";
inline const std::string FileGone = "Файл удалён или переименован";

// Why a name does not open, for the status bar: empty when it opens or names nothing at all.
std::string openFailureText(fileio::OpenFailure failure, int error);

}  // namespace tarvel::messages
