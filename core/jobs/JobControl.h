#pragma once

#include <atomic>
#include <cstdint>

namespace tarvel {

// A job's cancel flag and progress, shared between the worker that runs it and the owner that
// watches it. They are the job's own, or a caller's lent to it: work that already keeps a flag and
// a count of its own (a search's, a copy's) lends them, so that the job's cancel is theirs.
class JobControl {
public:
    // A caller's flag and count, never null; both outlive the job.
    struct Lent {
        std::atomic<bool>* cancelRequested;
        std::atomic<std::int64_t>* done;
    };

    explicit JobControl(std::int64_t total) : m_total(total) {}
    JobControl(const Lent& lent, std::int64_t total)
        : m_cancel(lent.cancelRequested), m_done(lent.done), m_total(total) {}
    JobControl(const JobControl&) = delete;
    JobControl& operator=(const JobControl&) = delete;

    // Set by the owner; the job stops at its next chance.
    void requestCancel() { m_cancel->store(true); }
    bool cancelRequested() const { return m_cancel->load(); }

    // How far the job has gone of `total()`, in the job's own unit (bytes, mostly).
    void setDone(std::int64_t done) { m_done->store(done); }
    std::int64_t done() const { return m_done->load(); }
    std::int64_t total() const { return m_total; }

private:
    std::atomic<bool> m_ownCancel{false};
    std::atomic<std::int64_t> m_ownDone{0};
    std::atomic<bool>* m_cancel = &m_ownCancel;
    std::atomic<std::int64_t>* m_done = &m_ownDone;
    const std::int64_t m_total;
};

}  // namespace tarvel
