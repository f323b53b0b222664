#pragma once

#include <QDialog>

class QProgressBar;

namespace tarvel {

// The window that long work shows over the main window: the program's name as its title, a line
// that says what runs ("Поиск строки...", "Сохранение..."), how much of it has been done, and
// "Отмена". The button, Esc and the title bar's close button all reject it, which cancels the
// work.
class ProgressDialog : public QDialog {
    Q_OBJECT

public:
    ProgressDialog(QWidget* parent, const QString& text);

    // The share done, from 0 to 1.
    void setShare(double share);
    int percent() const;

private:
    QProgressBar* m_bar;
};

}  // namespace tarvel
