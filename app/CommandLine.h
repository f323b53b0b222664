#pragma once

#include <QByteArrayList>
#include <QCommandLineParser>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace tarvel {

// The program's own command line: --help, --version, one optional file name, and a region
// (--offset, --size) that either opens the window there or, with --output, is written to a file
// without any window; "--" ends the options, so a file whose name starts with a dash can be named.
// Qt's own options (-style, ...) are taken out by QApplication before this sees the arguments. The
// texts are translated by Qt's catalogues when a translator is installed.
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
    // --output: the range is written to a file and the program ends, with no window.
    bool copyWanted() const;
    // Not empty when an option is not known, a number cannot be read, or (with --output) not
    // exactly one file is named; then no file is opened.
    QString error() const;
    // The region's start and length, as given; nothing when not given.
    std::optional<std::int64_t> offset() const { return m_offset; }
    std::optional<std::int64_t> size() const { return m_size; }
    // The file --output names, exactly the bytes it came in.
    std::string output() const;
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
    // The one line that shows how to write a range without a window.
    static QString copyUsageText();

private:
    // Reads the numbers of the region and checks what writing a range needs.
    void readRegion();

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_offsetOption;
    QCommandLineOption m_sizeOption;
    QCommandLineOption m_outputOption;
    std::string m_folder;
    std::optional<std::int64_t> m_offset;
    std::optional<std::int64_t> m_size;
    QString m_usageError;
};

}  // namespace tarvel
