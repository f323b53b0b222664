// Reads the command line, then starts the one window and runs the message loop until it closes.
// --help and --version are answered before any window system is touched, so they work without a
// display, and so is --output, which writes a range and ends without any window; everything else
// waits for QApplication, which takes Qt's own options (-style, ...) out of argv first. --help-all
// lists those options, so it waits for QApplication too. Where nothing names a display, that
// QApplication runs on the offscreen platform only to read the command line, and the program then
// says that there is no display.
#include "AppIcon.h"
#include "CommandLine.h"
#include "CopyCommand.h"
#include "DisplayCheck.h"
#include "RussianForQt.h"
#include "TForm1.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

QByteArrayList argumentsOf(int argc, char** argv) {
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QByteArray(argv[i]);
    }
    return arguments;
}

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Answers --help or --version on standard output; Qt's options are still in argv here, which
// does not matter since only the two texts are printed.
int answerWithText(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tarvel::useRussianForQt(app);
    const tarvel::CommandLine line(argumentsOf(argc, argv));
    print(stdout, line.helpWanted() ? line.helpText() : tarvel::CommandLine::versionText());
    return 0;
}

// Writes the range that the command line names. Only the core application, for the parser's
// Russian texts: nothing here needs a display.
int copyWithoutWindow(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    tarvel::useRussianForQt(app);
    const tarvel::CommandLine line(argumentsOf(argc, argv));
    if (!line.error().isEmpty()) {
        print(stderr, QStringLiteral("tarvel: %1\n%2\n")
                          .arg(line.error(), tarvel::CommandLine::copyUsageText()));
        return 2;
    }
    return tarvel::runCopyCommand(line);
}

}  // namespace

int main(int argc, char** argv) {
    {
        const tarvel::CommandLine line(argumentsOf(argc, argv));
        if (line.helpWanted() || line.versionWanted()) {
            return answerWithText(argc, argv);
        }
        if (line.copyWanted()) {
            return copyWithoutWindow(argc, argv);
        }
    }

    const QString noDisplay =
        QStringLiteral("tarvel: %1\n").arg(tarvel::CommandLine::noDisplayText());
    const bool displayNamed = tarvel::DisplayCheck::anyNamed(argumentsOf(argc, argv));
    if (!displayNamed) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    auto check = std::make_unique<tarvel::DisplayCheck>(noDisplay);
    QApplication app(argc, argv);
    if (!displayNamed) {
        check->discardHeld();
    }
    check.reset();
    tarvel::useRussianForQt(app);
    tarvel::CommandLine line(argumentsOf(argc, argv));
    if (!line.error().isEmpty()) {
        print(stderr, QStringLiteral("tarvel: %1\n").arg(line.error()));
        return 2;
    }
    if (line.helpAllWanted()) {
        line.showHelpAll();
    }
    if (!displayNamed) {
        print(stderr, noDisplay);
        return 1;
    }

    QApplication::setWindowIcon(tarvel::appIcon());
    // Lets a Wayland shell match the window to the installed tarvel.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvel"));
    tarvel::TForm1 form;
    if (!form.created()) {
        return 1;
    }
    form.show();
    // After the show, whose restore would otherwise put the stored name back.
    if (const auto file = line.file()) {
        form.openFromCommandLine(*file);
    }
    form.placeRegionFromCommandLine(line.offset(), line.size());
    return QApplication::exec();
}
