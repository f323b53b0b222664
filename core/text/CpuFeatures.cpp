#include "text/CpuFeatures.h"

namespace tarvel {

const CpuFeatures& cpuFeatures() {
    static const CpuFeatures features = [] {
        CpuFeatures found;
#if defined(__x86_64__)
        // Needed where this runs before the constructors of the runtime library's own statics.
        __builtin_cpu_init();
        found.avx2 = __builtin_cpu_supports("avx2");
        found.popcnt = __builtin_cpu_supports("popcnt");
#endif
        return found;
    }();
    return features;
}

}  // namespace tarvel
