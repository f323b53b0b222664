#pragma once

#include "jobs/JobPoster.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace tarvel::test {

// The owner's thread of a job test: calls posted from any thread wait in a queue until the test's
// thread runs them, as a window's event loop would.
class PostedCalls {
public:
    JobPoster poster() {
        return [this](std::function<void()> call) {
            {
                const std::lock_guard lock(m_mutex);
                m_calls.push_back(std::move(call));
            }
            m_posted.notify_all();
        };
    }

    // Runs the calls posted so far, and those they post, on this thread.
    void runPosted() {
        while (std::function<void()> call = take(false)) {
            call();
        }
    }

    // Runs posted calls as they come until `done` holds.
    void runUntil(const std::function<bool()>& done) {
        while (!done()) {
            take(true)();
        }
    }

private:
    std::function<void()> take(bool waitForOne) {
        std::unique_lock lock(m_mutex);
        if (waitForOne) {
            m_posted.wait(lock, [this] { return !m_calls.empty(); });
        }
        if (m_calls.empty()) {
            return {};
        }
        std::function<void()> call = std::move(m_calls.front());
        m_calls.pop_front();
        return call;
    }

    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_calls;
};

}  // namespace tarvel::test
