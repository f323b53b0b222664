#include "JobState.h"

#include <utility>

namespace tarvel {

JobState::JobState(JobPoster poster, JobBuffer buffer, const std::optional<JobControl::Lent>& lent,
                   std::int64_t total, EndHandler onEnd)
    : m_poster(std::move(poster)),
      m_buffer(std::move(buffer)),
      m_control(lent ? JobControl(*lent, total) : JobControl(total)),
      m_onEnd(std::move(onEnd)) {}

JobState::~JobState() {
    // The runner joins every worker before it lets go of its state, so this only keeps a thread
    // destroyed unjoined, which would end the program, from ever happening.
    if (m_thread.joinable()) {
        m_control.requestCancel();
        m_thread.join();
    }
}

void JobState::start(std::function<void(JobState& state)> work) {
    m_thread = std::thread([this, work = std::move(work)] {
        std::exception_ptr error;
        try {
            work(*this);
        } catch (...) {
            error = std::current_exception();
        }
        finish(error);
    });
}

void JobState::queue(std::function<void()> delivery) {
    const std::lock_guard lock(m_mutex);
    queueLocked(std::move(delivery));
}

void JobState::queueLocked(std::function<void()> delivery) {
    if (m_cancelled) {
        return;
    }
    m_deliveries.push_back(std::move(delivery));
    if (!m_drainPosted) {
        m_drainPosted = true;
        m_poster([self = shared_from_this()] { self->drain(); });
    }
}

void JobState::finish(std::exception_ptr error) {
    const std::lock_guard lock(m_mutex);
    m_end = {std::move(error), m_control.cancelRequested()};
    m_ended.store(true);
    if (m_onEnd) {
        queueLocked([this] { m_onEnd(m_end); });
    }
}

void JobState::cancel() {
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard lock(m_mutex);
        // A job that has ended keeps the flag as it was: its owner may still read it to tell a
        // finished job from a stopped one.
        if (!m_ended.load()) {
            m_control.requestCancel();
        }
        m_cancelled = true;
        dropped.swap(m_deliveries);
    }
    // The batches dropped are freed outside the lock, which the worker waits on.
}

JobEnd JobState::wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return m_end;
}

void JobState::drain() {
    for (;;) {
        std::function<void()> next;
        {
            const std::lock_guard lock(m_mutex);
            // A cancel empties the queue, and nothing joins it after.
            if (m_deliveries.empty()) {
                m_drainPosted = false;
                return;
            }
            next = std::move(m_deliveries.front());
            m_deliveries.pop_front();
        }
        try {
            next();
        } catch (...) {
            // The owner's handler threw: what is still queued comes in a drain of its own, and
            // the exception goes on to the owner's event loop.
            const std::lock_guard lock(m_mutex);
            m_drainPosted = false;
            if (!m_deliveries.empty()) {
                m_drainPosted = true;
                m_poster([self = shared_from_this()] { self->drain(); });
            }
            throw;
        }
    }
}

}  // namespace tarvel
