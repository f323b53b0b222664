#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

class QWidget;

namespace tarvel {

class Job;
class JobRunner;

// Runs a long piece of work of the window's (a search's scan, a range save's copy) as a job of the
// window's runner while the window's own events go on, so that it repaints and its timers run.
// Until the work ends, the user's input waits, as it would for a handler that runs to its end;
// once the work has taken longer than the progress delay, a ProgressDialog shows its progress and
// lets the user cancel it, and the window takes no input (WindowInputBlock) but still hears a
// close, which cancels the work too.
class BackgroundWork {
public:
    // What to run and how it is watched: `run` runs on the worker; it stops soon after
    // `cancelRequested` is set and counts in `done` how far it has gone of `total`. The two are
    // lent to the job as its control. `text` is the progress window's line.
    struct Task {
        std::function<void()> run;
        std::atomic<bool>& cancelRequested;
        std::atomic<std::int64_t>& done;
        std::int64_t total;
        QString text;
    };

    BackgroundWork(QWidget* window, JobRunner& jobs, std::chrono::milliseconds progressDelay)
        : m_window(window), m_jobs(jobs), m_progressDelay(progressDelay) {}

    // Returns once the work has ended, cancelled or not, and its worker has been joined. An
    // exception the work throws is thrown again here, on the window's thread; so is one thrown
    // here while the work runs, once the work has been cancelled and has stopped. Where no thread
    // can be started, the work is not run and the thread's error is thrown.
    void run(const Task& task);

    bool running() const { return m_job != nullptr; }
    // Asks running work to stop, as the dialog's "Отмена" does.
    void cancel();

private:
    QWidget* m_window;
    JobRunner& m_jobs;
    std::chrono::milliseconds m_progressDelay;
    Job* m_job = nullptr;
};

}  // namespace tarvel
