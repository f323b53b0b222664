/*
 * Passes the owner's calls on to the shared JobState; a Job without one, default-made or moved
 * from, ignores stop and cancel and counts as ended.
 */
#include "Job.h"

#include "JobState.h"

#include <utility>

namespace tarvel {

Job::Job(std::shared_ptr<JobState> state) : m_state(std::move(state)) {}

Job::~Job() {
    cancel();
}

Job& Job::operator=(Job&& other) noexcept {
    if (this != &other) {
        // Replacing m_state alone would leave the old job running with no Job to cancel it.
        cancel();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void Job::stop() {
    if (m_state) {
        m_state->stop();
    }
}

void Job::cancel() {
    if (m_state) {
        m_state->cancel();
    }
}

bool Job::ended() const {
    return !m_state || m_state->ended();
}

JobEnd Job::wait() {
    return m_state ? m_state->wait() : JobEnd{};
}

// Call only on a Job that holds a state: there is no empty control to return.
const JobControl& Job::control() const {
    return m_state->control();
}

}  // namespace tarvel
