#pragma once

#include "jobs/JobBuffer.h"
#include "jobs/JobContext.h"
#include "jobs/JobControl.h"
#include "jobs/JobEnd.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace tarvel {

// The batch type of a job that hands back nothing before its end.
struct NoBatch {};

// A job as its owner asks the runner for it.
template <class Batch = NoBatch>
struct JobRequest {
    // Runs on the worker; stops soon after its control asks it to; may throw.
    std::function<void(JobContext<Batch>& job)> work;
    // On the owner's thread, each batch the work delivers, in order.
    std::function<void(Batch batch)> onBatch;
    // On the owner's thread, after the last batch: how the work ended.
    std::function<void(const JobEnd& end)> onEnd;
    // The job's buffer, its own or lent; none by default.
    JobBuffer buffer;
    // A caller's cancel flag and count, lent to the job; its own by default.
    std::optional<JobControl::Lent> control;
    // The progress's whole, in the unit the work counts in.
    std::int64_t total = 0;
};

}  // namespace tarvel
