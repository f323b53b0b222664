#pragma once

#include <QDialog>

class QProgressBar;

namespace tarvel {

// The window that a long search shows over the main window: the program's name as its title,
// "Поиск строки...", how much of the rest of the file has been searched, and "Отмена". The
// button, Esc and the title bar's close button all reject it, which cancels the search.
class SearchProgressDialog : public QDialog {
    Q_OBJECT

public:
    explicit SearchProgressDialog(QWidget* parent);

    // The share of the rest of the file searched, from 0 to 1.
    void setShare(double share);
    int percent() const;

private:
    QProgressBar* m_bar;
};

}  // namespace tarvel
