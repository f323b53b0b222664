#pragma once

#include "files/BackgroundCloser.h"
#include "files/FileHandle.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tarvel::test {

// A close function that holds every close until the test lets them go, as a file system freeing
// a file of gigabytes would, then really closes the handle. A close still held after
// `HoldLimit` goes on by itself and is counted as given up, so that a caller waiting for it
// shows as a failure rather than a hang.
class HeldCloses {
public:
    static constexpr std::chrono::seconds HoldLimit{5};

    BackgroundCloser::CloseFunction function() {
        return [this](int handle) { hold(handle); };
    }

    // Waits, at most HoldLimit, until `count` closes have begun; false if they did not.
    bool waitForStarted(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, HoldLimit, [&] { return m_started.size() >= count; });
    }
    // Lets every held close, and every later one, go on.
    void release() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }

    std::vector<int> started() const { return locked(m_started); }
    std::vector<int> finished() const { return locked(m_finished); }
    int givenUp() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_givenUp;
    }

private:
    void hold(int handle) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_started.push_back(handle);
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, HoldLimit, [this] { return m_released; })) {
            ++m_givenUp;
        }
        fileio::close(handle);
        m_finished.push_back(handle);
        m_changed.notify_all();
    }
    std::vector<int> locked(const std::vector<int>& list) const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return list;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    std::vector<int> m_started;
    std::vector<int> m_finished;
    int m_givenUp = 0;
};

}  // namespace tarvel::test
