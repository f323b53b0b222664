#include "BackgroundWork.h"

#include "ProgressDialog.h"
#include "WindowInputBlock.h"
#include "jobs/JobRunner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <exception>

namespace tarvel {

namespace {

// How often the progress window shows how far the work has gone.
constexpr std::chrono::milliseconds ProgressTick{50};

// Shows the running job to cancel() for as long as it runs, however the run ends: a pointer left
// behind would make the window wait for work that is gone.
class JobInUse {
public:
    JobInUse(Job*& slot, Job& job) : m_slot(slot) { m_slot = &job; }
    ~JobInUse() { m_slot = nullptr; }
    JobInUse(const JobInUse&) = delete;
    JobInUse& operator=(const JobInUse&) = delete;

private:
    Job*& m_slot;
};

// Cancels the job and waits for its worker should anything leave the run before the job has
// ended: the worker uses the run's locals. A job that has ended keeps its flag as it was, so a
// search that finished is not taken for a cancelled one.
class WaitOnExit {
public:
    explicit WaitOnExit(Job& job) : m_job(job) {}
    ~WaitOnExit() {
        m_job.cancel();
        m_job.wait();
    }
    WaitOnExit(const WaitOnExit&) = delete;
    WaitOnExit& operator=(const WaitOnExit&) = delete;

private:
    Job& m_job;
};

}  // namespace

void BackgroundWork::cancel() {
    if (m_job != nullptr) {
        m_job->stop();
    }
}

void BackgroundWork::run(const Task& task) {
    QEventLoop loop;
    JobRequest<> request;
    request.work = [&task](JobContext<NoBatch>&) { task.run(); };
    request.control = JobControl::Lent{&task.cancelRequested, &task.done};
    request.total = task.total;
    request.onEnd = [&loop](const JobEnd&) { loop.quit(); };
    // Where no thread can be had (the user's processes are at their limit), this throws. Working
    // here instead would freeze the window for as long as the file takes, with no way to cancel:
    // the work is given up, nothing changes, and the window's guard tells the user why.
    Job job = m_jobs.start(std::move(request));
    const WaitOnExit waitOnExit(job);
    const JobInUse inUse(m_job, job);

    // The user's input is held back, not dropped: it arrives once the work has ended.
    QTimer::singleShot(m_progressDelay, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!job.ended()) {
        ProgressDialog dialog(m_window, task.text);
        // From here on the window takes no input, as under a modal window, yet hears a close from
        // the window system (which Qt drops for a window that a modal window blocks). A close
        // held back with the input until now arrives here first: it cancels the work, and the
        // progress window is not shown at all.
        const WindowInputBlock block(*m_window, dialog);
        QCoreApplication::processEvents();
        QObject::connect(&dialog, &QDialog::rejected, &loop, [&] {
            cancel();
            loop.quit();
        });
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
            const JobControl& control = job.control();
            const auto gone = static_cast<double>(control.done());
            dialog.setShare(control.total() > 0 ? gone / static_cast<double>(control.total())
                                                : 1.0);
        });
        if (!job.control().cancelRequested()) {
            tick.start(ProgressTick);
            dialog.show();
            dialog.activateWindow();
        }
        // Once cancelled, the dialog is gone, and the user's input waits for the work's last
        // step as it did before the dialog showed.
        while (!job.ended()) {
            const int exit =
                loop.exec(job.control().cancelRequested() ? QEventLoop::ExcludeUserInputEvents
                                                          : QEventLoop::AllEvents);
            // Once the application is quitting, no event loop runs any more: stop the work and
            // wait for it right here.
            if (exit < 0) {
                cancel();
                break;
            }
        }
    }
    const JobEnd end = job.wait();
    if (end.error) {
        std::rethrow_exception(end.error);
    }
}

}  // namespace tarvel
