// Runs a whole-process mode when the first argument names one, the Google Benchmark cases
// otherwise.
#include "ProcessModes.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (const auto exitCode = tarvel::bench::runProcessMode(argc, argv)) {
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
