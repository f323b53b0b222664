#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tarvel {

// Closes handles on a thread of its own. The last close of a file whose name is gone (a rotated
// log, a file replaced by a rename) is where the file system frees its blocks, which for a file
// of gigabytes takes seconds; handed to this closer, that time is never spent on the caller's
// thread, and nothing waits for it except the destructor.
//
// The thread starts with the first close and then waits for more; the destructor closes
// whatever is still queued, in order, before it returns, so every handle is closed by the time
// its owner is gone. Where no thread can be started the handle is closed right away instead.
class BackgroundCloser {
public:
    using CloseFunction = std::function<void(int handle)>;

    // `close` does the closing; tests give one that holds a close until they let it go.
    explicit BackgroundCloser(CloseFunction close = defaultClose());
    ~BackgroundCloser();
    BackgroundCloser(const BackgroundCloser&) = delete;
    BackgroundCloser& operator=(const BackgroundCloser&) = delete;

    // Queues `handle` to be closed and returns at once; a negative handle is ignored.
    void close(int handle);

private:
    static CloseFunction defaultClose();
    void run();

    const CloseFunction m_close;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<int> m_pending;
    bool m_stopping = false;
    // Last, so that it starts only once everything it uses is there.
    std::thread m_thread;
};

}  // namespace tarvel
