/*
 * Chooses between a named whole-process mode and the Google Benchmark cases. The first argument is
 * matched against the caller's table, the rest are checked against the mode's usage text, and an
 * exception from the mode becomes a message and exit code 2. When no name matches, the arguments
 * go to the benchmark library.
 */
#include "ProcessModes.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace tarvel::bench {

namespace {

// The words of a usage text: those in brackets may be left out.
bool fitsUsage(std::size_t given, const char* usage) {
    // "FILE OFFSET SIZE [ENCODING [VIEW]]" has three required and two optional words, so 3 to 5
    // arguments fit. Every optional word needs its own opening bracket to be counted so.
    std::size_t required = 0;
    std::size_t optional = 0;
    std::istringstream words(usage);
    for (std::string word; words >> word;) {
        (word.front() == '[' ? optional : required) += 1;
    }
    return given >= required && given <= required + optional;
}

}  // namespace

std::optional<int> runProcessMode(int argc, char** argv, std::span<const ProcessMode> modes) {
    if (argc < 2) {
        return std::nullopt;
    }
    for (const ProcessMode& mode : modes) {
        if (std::strcmp(argv[1], mode.name) != 0) {
            continue;
        }
        std::vector<std::string> args(argv + 2, argv + argc);
        if (!fitsUsage(args.size(), mode.usage)) {
            std::cerr << "usage: " << argv[0] << ' ' << mode.name << ' ' << mode.usage << '\n';
            return 2;
        }
        try {
            return mode.run(args);
        } catch (const std::exception& error) {
            std::cerr << argv[0] << ' ' << mode.name << ": " << error.what() << '\n';
            return 2;
        }
    }
    return std::nullopt;
}

std::optional<TextEncoding> encodingArgument(const std::vector<std::string>& args,
                                             std::size_t index) {
    // A left-out argument is no error; an unknown name is.
    if (args.size() <= index) {
        return std::nullopt;
    }
    if (const auto encoding = encodingFromName(args[index])) {
        return encoding;
    }
    throw std::runtime_error("ENCODING must be windows-1251, UTF-8, KOI8-R, IBM866 or ISO-8859-1");
}

int runModeOrBenchmarks(int argc, char** argv, std::span<const ProcessMode> modes) {
    if (const auto exitCode = runProcessMode(argc, argv, modes)) {
        return *exitCode;
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever remains is a mistake.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tarvel::bench
