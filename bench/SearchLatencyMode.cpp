// tarvel-bench search-latency FILE TEXT [DELAY_MS [STEP [MODE]]]: the window's own search,
// offscreen, while a timer that asks to fire every millisecond and repaint the view measures how
// long the window's event loop waits between two of its turns. DELAY_MS is how long the search runs
// before its progress window shows (500 in the program); a shorter one lets the search of a file in
// the page cache reach that window too. STEP is the search that runs: "button" (the default) and
// "next" look forward from offset 0, "previous" back from the end of the file, and "count" counts
// in the whole file. MODE "Regex" reads TEXT as a regular expression (the text search without it).
// Prints the longest wait in milliseconds.
#include "BenchForm.h"
#include "OffscreenApp.h"
#include "PaintCounter.h"
#include "ProcessModes.h"
#include "ProgressDialog.h"
#include "RegionView.h"
#include "TForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <iostream>

namespace tarvel::bench {

int runSearchLatencyMode(const std::vector<std::string>& args) {
    const std::string& file = args[0];
    const std::string& text = args[1];
    OffscreenApp app;
    TForm1Hooks hooks = benchFormHooks();
    if (args.size() > 2) {
        hooks.searchProgressDelay = std::chrono::milliseconds(std::stoll(args[2]));
    }
    const std::string step = args.size() > 3 ? args[3] : "button";
    TForm1 form(hooks);
    showBenchForm(form);
    if (args.size() > 4 && args[4] == "Regex") {
        SearchOptions options = form.engine().searchOptions();
        options.mode = SearchMode::Regex;
        form.engine().setSearchOptions(options);
    }
    openRegion(form.engine(), file, 0, 1000);
    if (step == "previous") {
        // The last offset the field takes: the search then goes through the whole file.
        form.engine().offsetEdit().setValue(form.engine().state().SourceSize - 1);
    }
    form.SearchEdit->setText(QString::fromStdString(text));
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 longestWait = 0;
    int turns = 0;
    bool progressShown = false;
    PaintCounter viewPaints(form.Memo1->viewport());
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longestWait = std::max(longestWait, now - lastTurn);
        lastTurn = now;
        ++turns;
        form.Memo1->viewport()->update();
        // The progress window is a window of its own, not a modal one to Qt.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            progressShown =
                progressShown || (qobject_cast<ProgressDialog*>(window) && window->isVisible());
        }
    });
    tick.start(1);
    clock.start();
    if (step == "next") {
        form.FindNextClick();
    } else if (step == "previous") {
        form.FindPreviousClick();
    } else if (step == "count") {
        form.CountClick();
    } else {
        form.SearchBtn->click();
    }
    const qint64 searchTime = clock.nsecsElapsed();
    longestWait = std::max(longestWait, searchTime - lastTurn);
    tick.stop();

    std::cerr << "search " << searchTime / 1'000'000 << " ms, found at "
              << form.engine().state().RegionOffset << ", " << turns << " turns of the loop, "
              << viewPaints.take() << " paints of the view, progress window "
              << (progressShown ? "shown" : "not shown") << '\n';
    std::cout << static_cast<double>(longestWait) / 1e6 << '\n';
    app.quickExit(0);
}

}  // namespace tarvel::bench
