// tarvel-bench refresh FILE OFFSET SIZE [ENCODING [VIEW]]: the program's own refresh of a region
// in the real window, offscreen, timed warm, with the view reading the encoding that ENCODING
// names (Windows-1251 without it) and showing it as text, or as hexadecimal rows with VIEW "Hex".
#include "AlternatingRegion.h"
#include "BenchForm.h"
#include "OffscreenApp.h"
#include "PaintCounter.h"
#include "ProcessModes.h"
#include "RegionView.h"
#include "TForm1.h"
#include "WarmRuns.h"

#include <QCoreApplication>

#include <iostream>
#include <stdexcept>

namespace tarvel::bench {

// One refresh is the engine's ShowRegion (pread into the work buffer, BufferToText, the view's
// text replaced) and then one synchronous paint of the whole window, as the event loop paints it
// after a spin step. The runs alternate between OFFSET + 1 and OFFSET so that every refresh
// changes the text; the region is moved in the engine's state and not through the offset field,
// so that the field's own work (labels, range) is not counted.
int runRefreshMode(const std::vector<std::string>& args) {
    const std::string& file = args[0];
    const AlternatingRegion region(file, std::stoll(args[1]), std::stoll(args[2]));
    OffscreenApp app;
    TForm1 form(benchFormHooks());
    showBenchForm(form);
    form.Memo1->setEncoding(encodingArgument(args, 3).value_or(TextEncoding::Windows1251));
    form.Memo1->setViewMode(args.size() > 4 && args[4] == "Hex" ? ViewMode::Hex : ViewMode::Text);
    RegionEngine& engine = form.engine();
    openRegion(engine, file, region.offset(), region.size());
    QCoreApplication::processEvents();

    PaintCounter viewPaints(form.Memo1->viewport());
    const WarmRunsResult result = timeWarmRuns(
        11,
        [&](int run) {
            engine.state().RegionOffset = region.offsetOf(run);
            engine.ShowRegion();
            form.repaint();
            QCoreApplication::processEvents();
        },
        [&](int run) {
            if (form.Memo1->bytes() != region.textOf(run)) {
                throw std::runtime_error("the view does not show the region");
            }
            if (viewPaints.take() == 0) {
                throw std::runtime_error("the view was not painted");
            }
        });
    form.close();
    std::cout << result.medianMs << '\n';
    return 0;
}

}  // namespace tarvel::bench
