#include "ProcessModes.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <exception>
#include <iostream>

namespace tarvel::bench {

namespace {

std::size_t argumentCount(const char* usage) {
    std::size_t words = *usage == '\0' ? 0 : 1;
    for (const char* c = usage; *c != '\0'; ++c) {
        words += *c == ' ';
    }
    return words;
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
        if (args.size() != argumentCount(mode.usage)) {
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

int runModeOrBenchmarks(int argc, char** argv, std::span<const ProcessMode> modes) {
    if (const auto exitCode = runProcessMode(argc, argv, modes)) {
        return *exitCode;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace tarvel::bench
