// tarvel-bench view-switch FILE OFFSET SIZE and tarvel-bench caret-step FILE OFFSET SIZE VIEW:
// the view's two ways on a full region in the real window, offscreen, timed warm. A switch is
// the menu's choice of the other way and one synchronous paint of the view; a caret step is one
// press of the Down arrow, as a held key repeats it, and that paint. VIEW is "Text" or "Hex".
#include "BenchForm.h"
#include "OffscreenApp.h"
#include "PaintCounter.h"
#include "ProcessModes.h"
#include "RegionView.h"
#include "TForm1.h"
#include "WarmRuns.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <iostream>
#include <stdexcept>

namespace tarvel::bench {

namespace {

// The window, showing the region, with the focus in the view.
void showRegion(TForm1& form, const std::vector<std::string>& args) {
    showBenchForm(form);
    openRegion(form.engine(), args[0], std::stoll(args[1]), std::stoll(args[2]));
    if (form.Memo1->bytes().size() != std::stoull(args[2])) {
        throw std::runtime_error("the view does not show the whole region");
    }
    form.Memo1->setFocus();
    QCoreApplication::processEvents();
}

}  // namespace

int runViewSwitchMode(const std::vector<std::string>& args) {
    OffscreenApp app;
    TForm1 form(benchFormHooks());
    showRegion(form, args);
    RegionView& view = *form.Memo1;
    PaintCounter viewPaints(view.viewport());
    const WarmRunsResult result = timeWarmRuns(
        21,
        [&](int run) {
            view.setViewMode(run % 2 == 0 ? ViewMode::Hex : ViewMode::Text);
            view.viewport()->repaint();
        },
        [&](int run) {
            if (view.viewMode() != (run % 2 == 0 ? ViewMode::Hex : ViewMode::Text) ||
                viewPaints.take() == 0) {
                throw std::runtime_error("the view did not switch");
            }
        });
    form.close();
    std::cout << result.medianMs << '\n';
    return 0;
}

int runCaretStepMode(const std::vector<std::string>& args) {
    if (args.size() < 4 || (args[3] != "Text" && args[3] != "Hex")) {
        throw std::invalid_argument("VIEW is Text or Hex");
    }
    OffscreenApp app;
    TForm1 form(benchFormHooks());
    showRegion(form, args);
    RegionView& view = *form.Memo1;
    view.setViewMode(args[3] == "Hex" ? ViewMode::Hex : ViewMode::Text);
    // Half way down, so that every step scrolls as a held key does past the first page.
    view.placeCaret({view.bytes().size() / 2, false}, false);
    QCoreApplication::processEvents();
    PaintCounter viewPaints(view.viewport());
    std::size_t before = view.caretOffset();
    const WarmRunsResult result = timeWarmRuns(
        201,
        [&](int) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
            QCoreApplication::sendEvent(&view, &press);
            view.viewport()->repaint();
        },
        [&](int) {
            if (view.caretOffset() <= before || viewPaints.take() == 0) {
                throw std::runtime_error("the caret did not move down");
            }
            before = view.caretOffset();
        });
    form.close();
    std::cout << result.medianMs << '\n';
    return 0;
}

}  // namespace tarvel::bench
