// tarvel-bench startup, startup-bare and startup-text: the program's start up to the first paint
// of its window, the same for a bare Qt window of the same size, and for that window with a label
// in each of the program's two fonts, all offscreen.
//
// compare.sh times each whole process, from its start until it ends, and the process ends with
// _exit as soon as its window's first paint is done: the time covers loading the libraries,
// QApplication, making and showing the window and painting it, and no shut-down. Both modes live
// in this one executable, so they load the same libraries and differ only in the window. The line
// each prints is the part from the mode's start (main has just been entered) to that paint.
#include "AppIcon.h"
#include "BenchForm.h"
#include "OffscreenApp.h"
#include "ProcessModes.h"
#include "TForm1.h"
#include "WindowFonts.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <iostream>
#include <stdexcept>

namespace tarvel::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Ends the process once the window's first paint is over: the paint event of the window comes
// before those of its children and the flush, so the end waits for the event loop's next turn.
class FirstPaintExit : public QObject {
public:
    FirstPaintExit(QWidget& window, OffscreenApp& app, Clock::time_point start)
        : m_app(app), m_start(start) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [this] {
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
                std::cout << ms << '\n';
                m_app.quickExit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    OffscreenApp& m_app;
    Clock::time_point m_start;
    bool m_painted = false;
};

}  // namespace

// As the program's main starts: the application, its icon, the window, shown, the message loop.
int runStartupMode(const std::vector<std::string>&) {
    const Clock::time_point start = Clock::now();
    OffscreenApp app;
    QApplication::setWindowIcon(appIcon());
    TForm1 form(benchFormHooks());
    if (!form.created()) {
        throw std::runtime_error("the window could not be created");
    }
    FirstPaintExit exitAtPaint(form, app, start);
    form.show();
    QApplication::exec();
    throw std::runtime_error("the window was never painted");
}

namespace {

// The bare window, of the program's window's size and title; with `withText`, two labels on it:
// one in the window's font, one in the view's fixed-pitch font, as the program draws them. That
// window pays what any window showing text in those two fonts pays (the font configuration read,
// the fonts found, loaded and shaped, their glyphs drawn), and shows how much of the program's
// start-up is the fonts themselves.
int runBareWindow(bool withText) {
    const Clock::time_point start = Clock::now();
    OffscreenApp app;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tarvel v.1.01"));
    window.setFixedSize(792, 543);
    if (withText) {
        auto* label = new QLabel(QString::fromUtf8("Исходный файл :"), &window);
        label->setFont(uiFont());
        label->move(8, 16);
        auto* cells = new QLabel(QStringLiteral("0123456789ABCDEF"), &window);
        cells->setFont(viewFont());
        cells->move(8, 56);
    }
    FirstPaintExit exitAtPaint(window, app, start);
    window.show();
    QApplication::exec();
    throw std::runtime_error("the window was never painted");
}

}  // namespace

int runStartupBareMode(const std::vector<std::string>&) {
    return runBareWindow(false);
}

int runStartupTextMode(const std::vector<std::string>&) {
    return runBareWindow(true);
}

}  // namespace tarvel::bench
