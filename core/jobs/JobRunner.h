#pragma once

#include "jobs/Job.h"
#include "jobs/JobContext.h"
#include "jobs/JobPoster.h"
#include "jobs/JobRequest.h"
#include "jobs/JobState.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tarvel {

// Runs jobs on worker threads, each with its own buffer, cancel flag and progress, as many at
// once as are started, and hands what they deliver to the owner's thread through the owner's
// poster: batches in the order each job delivered them, then its end (with whatever it threw).
//
// The runner, its jobs' handles and the handlers live on the owner's thread. Destroying the
// runner cancels every job still running and joins every worker, so nothing a job uses may go
// before the runner does.
class JobRunner {
public:
    explicit JobRunner(JobPoster poster) : m_poster(std::move(poster)) {}
    ~JobRunner();
    JobRunner(const JobRunner&) = delete;
    JobRunner& operator=(const JobRunner&) = delete;

    // Starts the job on a thread of its own. Where no thread can be started, nothing runs and the
    // thread's error (std::system_error) is thrown here.
    template <class Batch>
    Job start(JobRequest<Batch> request) {
        auto onBatch = std::make_shared<const typename JobContext<Batch>::BatchHandler>(
            std::move(request.onBatch));
        auto work = [work = std::move(request.work), onBatch](JobState& state) {
            JobContext<Batch> context(state, onBatch);
            work(context);
        };
        return launch(
            std::make_shared<JobState>(m_poster, std::move(request.buffer), request.control,
                                       request.total, std::move(request.onEnd)),
            std::move(work));
    }

    // Jobs started and not yet known to have ended.
    std::size_t running() const;

private:
    Job launch(std::shared_ptr<JobState> state, std::function<void(JobState& state)> work);

    const JobPoster m_poster;
    std::vector<std::shared_ptr<JobState>> m_jobs;
};

}  // namespace tarvel
