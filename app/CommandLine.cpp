#include "CommandLine.h"

#include "files/FileIo.h"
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
    return QString::fromLocal8Bit(latin1.toLatin1());
}

}  // namespace

CommandLine::CommandLine(const QByteArrayList& arguments)
    : m_help(m_parser.addHelpOption()),
      m_version(m_parser.addVersionOption()),
      m_folder(fileio::currentFolder()) {
    m_parser.setApplicationDescription(
        QStringLiteral("Просмотр любого файла и сохранение его области."));
    m_parser.addPositionalArgument(QStringLiteral("ФАЙЛ"),
                                   QStringLiteral("Файл, который открыть вместо прежнего."),
                                   QStringLiteral("[ФАЙЛ]"));
    m_parser.parse(asLatin1(arguments));
}

bool CommandLine::helpWanted() const {
    return m_parser.isSet(m_help);
}

bool CommandLine::helpAllWanted() const {
    return m_parser.isSet(QStringLiteral("help-all"));
}

bool CommandLine::versionWanted() const {
    return m_parser.isSet(m_version);
}

QString CommandLine::error() const {
    QString text = m_parser.errorText();
    for (const QString& name : m_parser.unknownOptionNames()) {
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

QString CommandLine::noDisplayText() {
    return QStringLiteral(
        "Нет доступного дисплея: окно показать негде (задайте DISPLAY или WAYLAND_DISPLAY).");
}

}  // namespace tarvel
