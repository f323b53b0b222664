// Answering a modal dialog from a test: the dialog's own event loop holds the test until it
// closes, so the answer has to come from a timer that runs inside that loop.
#pragma once

#include <QApplication>
#include <QTimer>

namespace tarvel {

// Calls `answer` with the next modal dialog of type Dialog as soon as its event loop runs (before
// the dialog has listed its folder), looking again every 20 ms for two seconds at most. `answer`
// must close the dialog.
template <typename Dialog, typename Answer>
void answerModalDialog(Answer answer, int triesLeft = 100, int delayMs = 0) {
    QTimer::singleShot(delayMs, [answer, triesLeft] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            answer(*dialog);
        } else if (triesLeft > 0) {
            answerModalDialog<Dialog>(answer, triesLeft - 1, 20);
        }
    });
}

}  // namespace tarvel
