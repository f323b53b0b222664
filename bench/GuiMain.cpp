// tarvel-bench-gui: the whole-process modes and Google Benchmark cases that show the real window,
// or a stock Qt widget as its peer, offscreen. tarvel-bench hands these modes on to it.
#include "ProcessModes.h"

namespace {

using tarvel::bench::ProcessMode;

const ProcessMode Modes[] = {
    {"refresh", "FILE OFFSET SIZE [ENCODING [VIEW]]", tarvel::bench::runRefreshMode},
    {"plaintext", "FILE OFFSET SIZE [ENCODING]", tarvel::bench::runPlainTextMode},
    {"memory", "FILE OFFSET SIZE", tarvel::bench::runMemoryMode},
    {"memory-nofile", "", tarvel::bench::runMemoryNoFileMode},
    {"startup", "", tarvel::bench::runStartupMode},
    {"startup-bare", "", tarvel::bench::runStartupBareMode},
    {"startup-text", "", tarvel::bench::runStartupTextMode},
    {"search-latency", "FILE TEXT [DELAY_MS [STEP [MODE]]]", tarvel::bench::runSearchLatencyMode},
    {"view-switch", "FILE OFFSET SIZE", tarvel::bench::runViewSwitchMode},
    {"caret-step", "FILE OFFSET SIZE VIEW", tarvel::bench::runCaretStepMode},
};

}  // namespace

int main(int argc, char** argv) {
    return tarvel::bench::runModeOrBenchmarks(argc, argv, Modes);
}
