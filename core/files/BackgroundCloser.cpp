#include "files/BackgroundCloser.h"

#include "files/FileHandle.h"

#include <system_error>
#include <utility>

namespace tarvel {

BackgroundCloser::CloseFunction BackgroundCloser::defaultClose() {
    return [](int handle) { fileio::close(handle); };
}

BackgroundCloser::BackgroundCloser(CloseFunction close) : m_close(std::move(close)) {}

BackgroundCloser::~BackgroundCloser() {
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void BackgroundCloser::close(int handle) {
    if (handle < 0) {
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                // No thread to be had: the close costs this thread its time, as it always did.
                m_close(handle);
                return;
            }
        }
        m_pending.push_back(handle);
    }
    m_wake.notify_one();
}

void BackgroundCloser::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_pending.empty()) {
            return;
        }
        const int handle = m_pending.front();
        m_pending.pop_front();
        // Closed without the lock, so that queueing the next one never waits for this one.
        lock.unlock();
        m_close(handle);
        lock.lock();
    }
}

}  // namespace tarvel
