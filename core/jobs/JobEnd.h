#pragma once

#include <exception>

namespace tarvel {

// How a job ended, as its owner hears of it on its own thread.
struct JobEnd {
    // What the job's work threw on the worker, to be thrown again where the owner decides.
    std::exception_ptr error;
    // Whether the job had been asked to stop by the time it ended; work that ends anyway (a copy
    // finished before it heard the cancel) still did what it did.
    bool cancelRequested = false;
};

}  // namespace tarvel
