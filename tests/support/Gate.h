#pragma once

#include <condition_variable>
#include <mutex>

namespace tarvel::test {

// Holds the threads that wait on it until it is opened, so that a test sets the order of what
// runs on other threads without waiting on the clock. It starts closed and may close again.
class Gate {
public:
    void close() {
        std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void open() {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_opened.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

}  // namespace tarvel::test
