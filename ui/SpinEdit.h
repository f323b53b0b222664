#pragma once

#include "ErrorGuard.h"

#include <QWidget>

#include <memory>

class QLineEdit;

namespace tarvel {

class SpinFieldModel;

// The numeric spin field on screen: a line edit with a square spin button at its right end,
// split by its diagonal from the lower-left to the upper-right corner (upper-left half steps up,
// lower-right half steps down). It renders a SpinFieldModel and forwards every edit to it:
// typing (digits, + and -, control keys; anything else beeps; a paste is not filtered), the Up
// and Down keys, a press on the button (one step, then repeats after 400 ms every 100 ms while
// held over the same half), leaving the field. Enter and Esc go on to the window.
class SpinEdit : public QWidget {
    Q_OBJECT

public:
    SpinEdit(SpinFieldModel& model, Guard guard, QWidget* parent = nullptr);
    ~SpinEdit() override;

    QLineEdit* lineEdit() const;
    // The spin button's square, in this widget's coordinates.
    QRect buttonRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace tarvel
