#include "JobRunner.h"

#include <algorithm>

namespace tarvel {

JobRunner::~JobRunner() {
    // Every job is told first, so that they all stop at once, and then waited for.
    for (const auto& job : m_jobs) {
        job->cancel();
    }
    for (const auto& job : m_jobs) {
        job->wait();
    }
}

std::size_t JobRunner::running() const {
    return static_cast<std::size_t>(
        std::count_if(m_jobs.begin(), m_jobs.end(), [](const auto& job) { return !job->ended(); }));
}

Job JobRunner::launch(std::shared_ptr<JobState> state, std::function<void(JobState& state)> work) {
    // The workers of jobs that have ended are joined as new ones start, so the list stays as long
    // as the jobs running; an ended worker has only its return left to make.
    std::erase_if(m_jobs, [](const auto& job) {
        if (!job->ended()) {
            return false;
        }
        job->wait();
        return true;
    });
    // Room first: a worker started must always reach the list that joins it.
    m_jobs.reserve(m_jobs.size() + 1);
    state->start(std::move(work));
    m_jobs.push_back(state);
    return Job(std::move(state));
}

}  // namespace tarvel
