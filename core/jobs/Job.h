#pragma once

#include "jobs/JobControl.h"
#include "jobs/JobEnd.h"

#include <memory>

namespace tarvel {

class JobState;

// The owner's hold on a job the runner started; used on the owner's thread only. Letting go of
// it (destroying it, or assigning another job to it) cancels the job, so a job lives no longer
// than its owner wants its results.
class Job {
public:
    Job() = default;
    explicit Job(std::shared_ptr<JobState> state);
    ~Job();
    Job(Job&& other) noexcept = default;
    Job& operator=(Job&& other) noexcept;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Asks the job to stop; its end still reaches the owner, as for a search the user cancelled
    // while the window waits for it.
    void stop();
    // Asks the job to stop and drops it: once this returns, no batch and no end of it reaches the
    // owner. Returns at once; the worker stops at its next chance.
    void cancel();

    bool ended() const;
    // Waits for the worker to stop (it has been stopped, or has ended) and gives how it ended:
    // the same end the end handler got, also for a job cancelled since.
    JobEnd wait();

    const JobControl& control() const;

private:
    std::shared_ptr<JobState> m_state;
};

}  // namespace tarvel
