#pragma once

#include <QByteArrayList>
#include <QCommandLineParser>
#include <QString>

#include <optional>
#include <string>

namespace tarvel {

// The program's own command line: --help, --version and one optional file name; "--" ends the
// options, so a file whose name starts with a dash can be named. Qt's own options (-style, ...)
// are taken out by QApplication before this sees the arguments. The texts are translated by
// Qt's catalogues when a translator is installed.
class CommandLine {
public:
    // `arguments` as the process got them, the program's name first. A file name is kept as
    // the bytes it came in, so any name the file system allows opens; a relative one is read
    // from the folder the program was started in.
    explicit CommandLine(const QByteArrayList& arguments);

    bool helpWanted() const;
    // --help-all: the help with Qt's own options, which only a QApplication knows.
    bool helpAllWanted() const;
    bool versionWanted() const;
    // Not empty when an option is not known; then no file is opened.
    QString error() const;
    // The first name given, made absolute from the starting folder, so that the name stored for
    // the next start still names the same file from wherever that start is made. Further names
    // are ignored, as a desktop's "open with" passes one.
    std::optional<std::string> file() const;

    QString helpText() const;
    // Prints the help with Qt's options and ends the process with status 0. Needs the
    // QApplication, and the arguments left once it has taken its own.
    [[noreturn]] void showHelpAll();
    static QString versionText();
    // Why no window can be shown, for a start without a display.
    static QString noDisplayText();

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    std::string m_folder;
};

}  // namespace tarvel
