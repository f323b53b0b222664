#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

class QWidget;

namespace tarvel {

// Runs a long piece of work of the window's (a search's scan, a range save's copy) on a worker
// thread while the window's own events go on, so that it repaints and its timers run. Until the
// work ends, the user's input waits, as it would for a handler that runs to its end; once the
// work has taken longer than the progress delay, a ProgressDialog shows its progress and lets the
// user cancel it, and the window takes no input (WindowInputBlock) but still hears a close, which
// cancels the work too.
class BackgroundWork {
public:
    // What to run and how it is watched: `run` runs on the worker; it stops soon after
    // `cancelRequested` is set and counts in `done` how far it has gone of `total`. `text` is the
    // progress window's line.
    struct Task {
        std::function<void()> run;
        std::atomic<bool>& cancelRequested;
        const std::atomic<std::int64_t>& done;
        std::int64_t total;
        QString text;
    };

    BackgroundWork(QWidget* window, std::chrono::milliseconds progressDelay)
        : m_window(window), m_progressDelay(progressDelay) {}

    // Returns once the work has ended, cancelled or not. An exception the work throws is thrown
    // again here, on the window's thread; so is one thrown here while the work runs, once the
    // work has been cancelled and has stopped. Where no thread can be started, the work is not
    // run and the thread's error is thrown.
    void run(const Task& task);

    bool running() const { return m_cancel != nullptr; }
    // Asks running work to stop, as the dialog's "Отмена" does.
    void cancel();

private:
    QWidget* m_window;
    std::chrono::milliseconds m_progressDelay;
    std::atomic<bool>* m_cancel = nullptr;
};

}  // namespace tarvel
