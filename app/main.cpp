// Starts the one window and runs the message loop until it closes.
#include "AppIcon.h"
#include "TForm1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(tarvel::AppIcon());
    tarvel::TForm1 form;
    if (!form.created()) {
        return 1;
    }
    form.show();
    return QApplication::exec();
}
