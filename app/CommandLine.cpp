/*
 * Turns the raw argument bytes into answers for main and runCopyCommand. The constructor does the
 * parsing: it declares the options, parses the arguments and calls readRegion, which stores the
 * region's numbers and the first usage error; the const getters then query the parser and those
 * fields. Text inside the parser stands for bytes, so names and numbers are turned back with
 * toLatin1 and words for messages with readable. A parser error takes precedence over a usage
 * error, and either one makes file() return nothing.
 */
#include "CommandLine.h"

#include "engine/ByteCount.h"

#include "files/FileInfo.h"
#include "files/PathName.h"

#include <QCoreApplication>

#include <cstdlib>

namespace tarvel {
namespace {

// Arguments reach the parser as Latin-1, one character per byte, so that a name comes back as
// exactly the bytes it was given, whatever the locale's encoding makes of them.
QStringList asLatin1(const QByteArrayList& arguments) {
    QStringList list;
    for (const QByteArray& argument : arguments) {
        list << QString::fromLatin1(argument);
    }
    return list;
}

// Back from the parser's one-character-per-byte form to readable text, for messages.
QString readable(const QString& latin1) {
    // Bytes that are not valid in the locale's encoding are lost here, so the result must not be
    // used to open a file.
    return QString::fromLocal8Bit(latin1.toLatin1());
}

}  // namespace

// m_parser makes the help and version options, so it must stay declared before them in the class.
CommandLine::CommandLine(const QByteArrayList& arguments)
    : m_help(m_parser.addHelpOption()),
      m_version(m_parser.addVersionOption()),
      m_offsetOption(QStringLiteral("offset"),
                     QStringLiteral("Начало области, байт: десятичное число или 0x и "
                                    "шестнадцатеричное, можно с K, M, G или T (1024, 1024², …). "
                                    "Без --output окно откроется на этой области."),
                     QStringLiteral("N")),
      m_sizeOption(QStringLiteral("size"),
                   QStringLiteral("Длина области, байт, так же; с --output без неё область "
                                  "идёт до конца файла."),
                   QStringLiteral("N")),
      m_outputOption(QStringLiteral("output"),
                     QStringLiteral("Записать область ФАЙЛА в файл ВЫХОД и выйти, без окна и "
                                    "без дисплея."),
                     QStringLiteral("ВЫХОД")),
      m_folder(fileio::currentFolder()) {
    m_parser.setApplicationDescription(
        QStringLiteral("Просмотр любого файла и сохранение его области.\n") + copyUsageText());
    m_parser.addPositionalArgument(QStringLiteral("ФАЙЛ"),
                                   QStringLiteral("Файл, который открыть вместо прежнего."),
                                   QStringLiteral("[ФАЙЛ]"));
    m_parser.addOption(m_offsetOption);
    m_parser.addOption(m_sizeOption);
    m_parser.addOption(m_outputOption);
    // The options have to be registered by now, or the parser would report them as unknown.
    // parse() only records errors, where process() would print them and end the process, and it
    // needs no application object, which main relies on for its first look at the arguments.
    m_parser.parse(asLatin1(arguments));
    readRegion();
}

void CommandLine::readRegion() {
    // Reads one number, but skips it once an error is noted, so with both numbers bad the message
    // names --offset. A bad number leaves the field empty, just like an option not given; only
    // m_usageError tells the two apart.
    const auto number = [this](const QCommandLineOption& option, std::optional<std::int64_t>& to) {
        if (!m_parser.isSet(option) || !m_usageError.isEmpty()) {
            return;
        }
        const QString text = m_parser.value(option);
        to = parseByteCount(text.toLatin1().toStdString());
        if (!to) {
            // Both values go into one arg() call, so a percent sign and digit in the user's text
            // are not taken for a place marker.
            m_usageError = QStringLiteral("Неверное число «%1» для --%2.")
                               .arg(readable(text), option.names().first());
        }
    };
    number(m_offsetOption, m_offset);
    number(m_sizeOption, m_size);
    if (!copyWanted() || !m_usageError.isEmpty()) {
        return;
    }
    const QStringList names = m_parser.positionalArguments();
    if (m_parser.value(m_outputOption).isEmpty()) {
        m_usageError = QStringLiteral("Пустое имя файла для --output.");
    } else if (names.isEmpty()) {
        m_usageError = QStringLiteral("Не указан ФАЙЛ, из которого сохранить область.");
    } else if (names.size() > 1) {
        m_usageError = QStringLiteral("Лишний аргумент «%1».").arg(readable(names[1]));
    }
}

bool CommandLine::helpWanted() const {
    return m_parser.isSet(m_help);
}

bool CommandLine::helpAllWanted() const {
    // addHelpOption() registers this option too but returns only the --help one, so it is asked
    // for by name.
    return m_parser.isSet(QStringLiteral("help-all"));
}

bool CommandLine::versionWanted() const {
    return m_parser.isSet(m_version);
}

bool CommandLine::copyWanted() const {
    return m_parser.isSet(m_outputOption);
}

std::string CommandLine::output() const {
    return m_parser.value(m_outputOption).toLatin1().toStdString();
}

QString CommandLine::error() const {
    QString text = m_parser.errorText();
    if (text.isEmpty()) {
        return m_usageError;
    }
    for (const QString& name : m_parser.unknownOptionNames()) {
        // The parser's message quotes the option one character per byte; a Cyrillic letter in
        // UTF-8 would show as two characters.
        text.replace(name, readable(name));
    }
    return text;
}

std::optional<std::string> CommandLine::file() const {
    const QStringList names = m_parser.positionalArguments();
    if (names.isEmpty() || !error().isEmpty()) {
        return std::nullopt;
    }
    return absoluteName(names.first().toLatin1().toStdString(), m_folder);
}

QString CommandLine::helpText() const {
    return m_parser.helpText();
}

void CommandLine::showHelpAll() {
    m_parser.process(QCoreApplication::arguments());
    // process() ends the process itself when --help-all is set; it is.
    std::exit(0);
}

QString CommandLine::versionText() {
    return QStringLiteral("tarvel " TARVEL_VERSION
                          "\n"
                          "Copyright (c) 2026 Tarvel developers\n"
                          "Лицензия MIT: можно использовать, изменять и распространять свободно; "
                          "без каких-либо гарантий.\n");
}

QString CommandLine::copyUsageText() {
    return QStringLiteral("Использование: tarvel [--offset N] [--size N] --output ВЫХОД ФАЙЛ");
}

QString CommandLine::noDisplayText() {
    return QStringLiteral(
        "Нет доступного дисплея: окно показать негде (задайте DISPLAY или WAYLAND_DISPLAY).");
}

}  // namespace tarvel
