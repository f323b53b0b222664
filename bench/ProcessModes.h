#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvel::bench {

// A whole-process mode: one of the program's own paths, run once so that a script can time the
// process against a peer tool. Each prints its result as the last line of its output.
struct ProcessMode {
    const char* name;
    const char* usage;
    int (*run)(const std::vector<std::string>& args);
};

int runSearchMode(const std::vector<std::string>& args);
int runSaveMode(const std::vector<std::string>& args);

// Runs the mode that argv[1] names and gives its exit code; nothing when argv names no mode.
std::optional<int> runProcessMode(int argc, char** argv);

}  // namespace tarvel::bench
