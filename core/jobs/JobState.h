#pragma once

#include "jobs/JobBuffer.h"
#include "jobs/JobControl.h"
#include "jobs/JobEnd.h"
#include "jobs/JobPoster.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tarvel {

// One job as its worker, its owner's handle and the runner share it: the control, the buffer,
// the worker's thread, and the deliveries on their way to the owner's thread.
//
// The worker queues deliveries (its batches, then its end); the first of a run of them posts one
// drain to the owner's thread, which hands them over in order. A cancel, on the owner's thread,
// drops what is queued and whatever the worker queues after, so nothing of a cancelled job
// reaches the owner once the cancel has returned.
class JobState : public std::enable_shared_from_this<JobState> {
public:
    using EndHandler = std::function<void(const JobEnd& end)>;

    JobState(JobPoster poster, JobBuffer buffer, const std::optional<JobControl::Lent>& lent,
             std::int64_t total, EndHandler onEnd);
    ~JobState();
    JobState(const JobState&) = delete;
    JobState& operator=(const JobState&) = delete;

    JobControl& control() { return m_control; }
    const JobBuffer& buffer() const { return m_buffer; }

    // Starts `work` on a thread of its own; throws the thread's error where none can start.
    // Whoever starts it keeps this state alive until the thread has been joined.
    void start(std::function<void(JobState& state)> work);

    // From the worker: hands `delivery` to the owner's thread after those before it.
    void queue(std::function<void()> delivery);

    // From the owner's thread.
    void stop() { m_control.requestCancel(); }
    void cancel();
    bool ended() const { return m_ended.load(); }
    // Joins the worker and gives how the job ended.
    JobEnd wait();

private:
    void finish(std::exception_ptr error);
    void queueLocked(std::function<void()> delivery);
    void drain();

    const JobPoster m_poster;
    const JobBuffer m_buffer;
    JobControl m_control;
    const EndHandler m_onEnd;
    std::thread m_thread;
    std::atomic<bool> m_ended{false};

    std::mutex m_mutex;
    std::deque<std::function<void()>> m_deliveries;
    bool m_drainPosted = false;
    bool m_cancelled = false;
    JobEnd m_end;
};

}  // namespace tarvel
