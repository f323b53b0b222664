// tarvel-bench: runs a whole-process mode when the first argument names one, the Google Benchmark
// cases of the engine otherwise. It does not load Qt, whose loading would add tens of milliseconds
// to every process that compare.sh times against grep and dd; the modes that show a window are
// handed on to tarvel-bench-gui, built beside it.
#include "ProcessModes.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

using tarvel::bench::ProcessMode;

const ProcessMode Modes[] = {
    {"search", "FILE TEXT [ENCODING]", tarvel::bench::runSearchMode},
    {"search-first", "FILE TEXT [--hex|--either-case|--regex|--regex-either-case] [ENCODING]",
     tarvel::bench::runSearchFirstMode},
    {"search-back", "FILE TEXT [--hex|--either-case|--regex|--regex-either-case] [ENCODING]",
     tarvel::bench::runSearchBackMode},
    {"count", "FILE TEXT [--hex|--either-case|--regex|--regex-either-case] [ENCODING]",
     tarvel::bench::runCountMode},
    {"log-text", "BYTES", tarvel::bench::runLogTextMode},
    {"save", "FILE OFFSET SIZE OUT", tarvel::bench::runSaveMode},
    {"copy-range", "FILE OFFSET SIZE OUT", tarvel::bench::runCopyRangeMode},
    {"pread", "FILE OFFSET SIZE", tarvel::bench::runPreadMode},
};

const char* const GuiModes[] = {"refresh",     "plaintext",    "memory",       "memory-nofile",
                                "startup",     "startup-bare", "startup-text", "search-latency",
                                "view-switch", "caret-step"};

bool namesGuiMode(int argc, char** argv) {
    if (argc < 2) {
        return false;
    }
    for (const char* name : GuiModes) {
        if (std::strcmp(argv[1], name) == 0) {
            return true;
        }
    }
    return false;
}

// Replaces this process with tarvel-bench-gui, given the same arguments.
int handOnToGui(char** argv) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    std::string gui = (self.parent_path() / "tarvel-bench-gui").string();
    argv[0] = gui.data();
    ::execv(gui.c_str(), argv);
    std::cerr << "cannot run " << gui << ": " << std::strerror(errno) << '\n';
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (namesGuiMode(argc, argv)) {
        return handOnToGui(argv);
    }
    return tarvel::bench::runModeOrBenchmarks(argc, argv, Modes);
}
