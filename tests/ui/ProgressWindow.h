#pragma once

// The test's side of the progress window that long work shows: waiting for it while a gate holds
// the work, and cancelling from it as a user does.
#include "GatedSearchSource.h"
#include "ProgressDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace tarvel::test {

// Closes `gate` and starts long work with `start`; once the work's progress window over `window`
// shows and is the active window, `whileShown` runs with it and the gate opens. Gives whether the
// progress window showed. Should it never show, the gate opens after five seconds, so that the
// work still ends; the gate is open when this returns.
inline bool whileProgressShows(QWidget& window, Gate& gate, const std::function<void()>& start,
                               const std::function<void(ProgressDialog&)>& whileShown) {
    gate.close();
    bool showed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = window.findChild<ProgressDialog*>();
            dialog != nullptr && dialog->isVisible() && QApplication::activeWindow() == dialog) {
            showed = true;
            poll.stop();
            whileShown(*dialog);
            gate.open();
        }
    });
    poll.start(5);
    QTimer::singleShot(5000, &poll, [&gate] { gate.open(); });
    start();
    gate.open();
    return showed;
}

// Cancels from the progress window as the user does: "Esc" by the key, "Отмена" by the button of
// that text.
inline void cancelFromProgressWindow(ProgressDialog& dialog, const char* how) {
    if (QString::fromUtf8(how) == QStringLiteral("Esc")) {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return;
    }
    auto* cancel = dialog.findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QString::fromUtf8(how));
    QTest::mouseClick(cancel, Qt::LeftButton);
}

}  // namespace tarvel::test
