#pragma once

namespace tarvel {

// What the processor that runs the program can do beyond the instructions of the build's target,
// asked once. The scanner and the text blocks choose their kernels by it.
struct CpuFeatures {
    bool avx2 = false;
    bool popcnt = false;
};

const CpuFeatures& cpuFeatures();

}  // namespace tarvel
