/*
 * Times a callback on the steady clock, drops the first, cold run and reduces the others to their
 * median.
 */
#include "WarmRuns.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace tarvel::bench {

WarmRunsResult timeWarmRuns(int runs, const std::function<void(int)>& once,
                            const std::function<void(int)>& check, double budgetMs) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> warm;
    double total = 0;
    for (int run = 0; run < std::max(runs, 2); ++run) {
        // The cold run's time counts towards the budget too, though it never enters the median.
        if (run >= 2 && total >= budgetMs) {
            break;
        }
        const auto start = Clock::now();
        once(run);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        total += ms;
        check(run);
        if (run > 0) {
            warm.push_back(ms);
        }
    }
    std::sort(warm.begin(), warm.end());
    const std::size_t n = warm.size();
    // Two runs always happen, so n is at least 1; with 10 warm runs, warm[4] and warm[5] are
    // averaged.
    const double median = n % 2 == 1 ? warm[n / 2] : (warm[n / 2 - 1] + warm[n / 2]) / 2;
    return {median, static_cast<int>(n)};
}

}  // namespace tarvel::bench
