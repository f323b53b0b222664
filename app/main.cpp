// Starts the one window and runs the message loop until it closes. The one argument the program
// takes is a file to open; QApplication has already taken its own options out of argv.
#include "AppIcon.h"
#include "TForm1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(tarvel::AppIcon());
    // Lets a Wayland shell match the window to the installed tarvel.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvel"));
    tarvel::TForm1 form;
    if (!form.created()) {
        return 1;
    }
    form.show();
    // After the show, whose restore would otherwise put the stored name back. The name is
    // passed as the bytes it came in, so any name the file system allows opens; further
    // arguments are ignored, as a desktop's "open with" passes one file.
    if (argc > 1) {
        form.openFromCommandLine(argv[1]);
    }
    return QApplication::exec();
}
