#pragma once

#include <functional>
#include <limits>

namespace tarvel::bench {

struct WarmRunsResult {
    // Median of the warm runs, in milliseconds.
    double medianMs = 0;
    // How many warm runs the median was taken over.
    int warmRuns = 0;
};

// Times up to `runs` calls of `once` (given the run's index) and gives the median of all but the
// first: the first pays for touching fresh memory and filling caches, the later ones run warm, as
// while a spin button repeats. `check` runs untimed after each call. Once the calls have taken
// `budgetMs` in all, no further one starts, but at least two always run.
WarmRunsResult timeWarmRuns(int runs, const std::function<void(int)>& once,
                            const std::function<void(int)>& check,
                            double budgetMs = std::numeric_limits<double>::infinity());

}  // namespace tarvel::bench
