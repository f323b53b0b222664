#pragma once

#include "jobs/JobControl.h"
#include "jobs/JobState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace tarvel {

// What a job's work sees of itself on the worker: its buffer, its control, and `deliver`, which
// hands a batch of results to the owner's thread.
template <class Batch>
class JobContext {
public:
    using BatchHandler = std::function<void(Batch batch)>;

    JobContext(JobState& state, std::shared_ptr<const BatchHandler> onBatch)
        : m_state(state), m_onBatch(std::move(onBatch)) {}

    char* buffer() const { return m_state.buffer().data(); }
    std::int64_t bufferSize() const { return m_state.buffer().size(); }
    JobControl& control() { return m_state.control(); }
    bool cancelRequested() const { return m_state.control().cancelRequested(); }

    // The owner's thread gets `batch` after every batch delivered before it, unless the owner
    // cancels the job first. Returns at once: the worker never waits for the owner.
    void deliver(Batch batch) {
        if (!*m_onBatch) {
            return;
        }
        // Held in a shared pointer because a queued call must be copyable and a batch need not
        // be.
        m_state.queue([handler = m_onBatch, held = std::make_shared<Batch>(std::move(batch))] {
            (*handler)(std::move(*held));
        });
    }

private:
    JobState& m_state;
    const std::shared_ptr<const BatchHandler> m_onBatch;
};

}  // namespace tarvel
