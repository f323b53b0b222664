#pragma once

#include "text/TextEncoding.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvel::bench {

// A whole-process mode: one of the program's own paths, or a peer of one, run so that a script
// can time it or read its result. Each prints its result as the last line of its output.
struct ProcessMode {
    const char* name;
    // The arguments; words in brackets may be left out.
    const char* usage;
    int (*run)(const std::vector<std::string>& args);
};

// The modes of tarvel-bench, which does not load Qt.
int runSearchMode(const std::vector<std::string>& args);
int runSearchFirstMode(const std::vector<std::string>& args);
int runSearchBackMode(const std::vector<std::string>& args);
int runCountMode(const std::vector<std::string>& args);
int runSaveMode(const std::vector<std::string>& args);
int runCopyRangeMode(const std::vector<std::string>& args);
int runPreadMode(const std::vector<std::string>& args);
int runLogTextMode(const std::vector<std::string>& args);

// The modes of tarvel-bench-gui, which show a window offscreen.
int runRefreshMode(const std::vector<std::string>& args);
int runPlainTextMode(const std::vector<std::string>& args);
int runMemoryMode(const std::vector<std::string>& args);
int runMemoryNoFileMode(const std::vector<std::string>& args);
int runStartupMode(const std::vector<std::string>& args);
int runStartupBareMode(const std::vector<std::string>& args);
int runStartupTextMode(const std::vector<std::string>& args);
int runSearchLatencyMode(const std::vector<std::string>& args);
int runViewSwitchMode(const std::vector<std::string>& args);
int runCaretStepMode(const std::vector<std::string>& args);

// Runs the mode of `modes` that argv[1] names and gives its exit code; nothing when argv names
// no mode.
std::optional<int> runProcessMode(int argc, char** argv, std::span<const ProcessMode> modes);

// The encoding that args[index] names with its settings text; nothing when the argument is left
// out. Throws for a name of no encoding.
std::optional<TextEncoding> encodingArgument(const std::vector<std::string>& args,
                                             std::size_t index);

// The whole of an executable's main: the mode that argv names, else the Google Benchmark cases
// linked into it.
int runModeOrBenchmarks(int argc, char** argv, std::span<const ProcessMode> modes);

}  // namespace tarvel::bench
