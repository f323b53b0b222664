/*
 * Lists the kernel sets this processor can run, from the portable one upwards; the best is the
 * last, so the order matters.
 */
#include "search/ScanKernels.h"

#include "text/CpuFeatures.h"

namespace tarvel {

std::vector<const ScanKernels*> availableScanKernels() {
    std::vector<const ScanKernels*> sets{&portableScanKernels()};
#if defined(__x86_64__)
    // SSE2 belongs to every x86-64 processor and needs no check.
    sets.push_back(&sse2ScanKernels());
    if (cpuFeatures().avx2) {
        sets.push_back(&avx2ScanKernels());
    }
#endif
    return sets;
}

const ScanKernels& bestScanKernels() {
    static const ScanKernels& best = *availableScanKernels().back();
    return best;
}

}  // namespace tarvel
