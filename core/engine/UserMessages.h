#pragma once

#include "engine/SearchMode.h"
#include "files/OpenedSource.h"
#include "files/RegionSaver.h"
#include "search/PatternSearch.h"

#include <string>

// Every text the region engine shows the user, named once. Message boxes hold one sentence
// ending in " !"; the status bar holds a few words without it.
namespace tarvel::messages {

inline const std::string EnterSearchText = "Введите строку для поиска !";
inline const std::string TextNotFound = "Строка не найдена !";
inline const std::string InvalidHexText = "Неверная строка байтов !";
// The status bar says beside it why the expression does not compile.
inline const std::string InvalidRegex = "Неверное регулярное выражение !";
inline const std::string CouldNotSave = "Не удалось сохранить файл !";
// Wherever memory runs out: the work buffer at the start, any handler, opening a file.
inline const std::string OutOfMemory = "Не хватает оперативной памяти !";

inline const std::string FileNotFound = "Файл не найден";
inline const std::string IsAFolder = "Это папка";
inline const std::string NotARegularFile = "Это не обычный файл";
inline const std::string NoReadPermission = "Нет прав на чтение файла";
inline const std::string NoFolderAccess = "Нет доступа к папке файла";
inline const std::string FileGone = "Файл удалён или переименован";

// Why a save wrote nothing, beside the box that says so.
inline const std::string IsTheSourceFile = "Это исходный файл";
inline const std::string ReadOnlyFile = "Файл только для чтения";
inline const std::string NoSpaceOnDisk = "Нет места на диске";
inline const std::string FolderNotFound = "Папка не найдена";
inline const std::string NoWritePermission = "Нет прав на запись в папку";
inline const std::string ReadOnlyDisk = "Диск только для чтения";
inline const std::string FileTooLarge = "Файл слишком велик";
inline const std::string WriteError = "Ошибка записи на диск";
inline const std::string SaveCancelled = "Сохранение отменено";

// Why the range dialog takes no range, under its fields.
inline const std::string NotANumber = "Неверное число";
inline const std::string EndBeforeStart = "Конец раньше начала";
inline const std::string PastEndOfFile = "Диапазон выходит за конец файла";

// The system's reasons that stand for an open and a save alike.
inline const std::string ReadError = "Ошибка чтения с диска";
inline const std::string LinksInACircle = "Ссылки на файл замкнуты в круг";
inline const std::string NameTooLong = "Слишком длинное имя файла";
inline const std::string TooManyOpenFiles = "Открыто слишком много файлов";
inline const std::string DeviceUnavailable = "Устройство недоступно";
inline const std::string NetworkDriveUnavailable = "Сетевой диск недоступен";

// A regular-expression search that gave up on an expression whose matching would not end in
// any time worth waiting (it backtracks without bound).
inline const std::string RegexTooComplex = "Поиск прерван: выражение слишком сложное";

// The search's mode, in the status bar's own part at its right: empty for the default.
inline const std::string HexModeShown = "Байты";
inline const std::string EitherCaseShown = "Без учёта регистра";
inline const std::string RegexModeShown = "Регулярное выражение";
inline const std::string RegexEitherCaseShown = "Регулярное выражение без учёта регистра";
std::string searchModeText(const SearchOptions& options);

// The words of the caret's readout at the status bar's right end (caretReadoutText).
inline const std::string CaretOffsetWord = "Смещение";
inline const std::string SelectedWord = "выделено";
inline const std::string ByteWord = "байт";

// How many times the search text occurs in the file, for the status bar: "Вхождение 3 из 17"
// when the region starts at an occurrence, "Вхождений: 17" otherwise.
std::string occurrenceCountText(const OccurrenceCount& count);

// Why a name does not open, for the status bar: empty when it opens or names nothing at all.
std::string openFailureText(fileio::OpenFailure failure, int error);
// Why a save wrote nothing, for the status bar; empty when it did not fail.
std::string saveFailureText(SaveFailure failure, int error);

}  // namespace tarvel::messages
