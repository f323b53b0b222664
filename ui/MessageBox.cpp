/*
 * Shows a text in a box and returns once the user has closed it.
 */
#include "MessageBox.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace tarvel {

void showMessageBox(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok);
    // Centring uses the box's size, so this must come before the move.
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        box.move(screen->geometry().center() - box.rect().center());
    }
    box.exec();
}

}  // namespace tarvel
