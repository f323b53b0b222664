#include "BackgroundWork.h"

#include "ProgressDialog.h"
#include "WindowInputBlock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <exception>
#include <system_error>
#include <thread>

namespace tarvel {

namespace {

// How often the progress window shows how far the work has gone.
constexpr std::chrono::milliseconds ProgressTick{50};

// Shows the running work's cancel flag to cancel() for as long as the work runs, however it
// ends: a pointer left behind would make the window wait for work that is gone.
class CancelInUse {
public:
    CancelInUse(std::atomic<bool>*& slot, std::atomic<bool>& cancel) : m_slot(slot) {
        m_slot = &cancel;
    }
    ~CancelInUse() { m_slot = nullptr; }
    CancelInUse(const CancelInUse&) = delete;
    CancelInUse& operator=(const CancelInUse&) = delete;

private:
    std::atomic<bool>*& m_slot;
};

// Stops and joins the worker should anything leave the run before it has been joined: the
// worker uses the run's locals, and a thread destroyed unjoined ends the program.
class JoinOnExit {
public:
    JoinOnExit(std::thread& worker, std::atomic<bool>& cancel)
        : m_worker(worker), m_cancel(cancel) {}
    ~JoinOnExit() {
        if (m_worker.joinable()) {
            m_cancel.store(true);
            m_worker.join();
        }
    }
    JoinOnExit(const JoinOnExit&) = delete;
    JoinOnExit& operator=(const JoinOnExit&) = delete;

private:
    std::thread& m_worker;
    std::atomic<bool>& m_cancel;
};

}  // namespace

void BackgroundWork::cancel() {
    if (m_cancel != nullptr) {
        m_cancel->store(true);
    }
}

void BackgroundWork::run(const Task& task) {
    const CancelInUse inUse(m_cancel, task.cancelRequested);
    QEventLoop loop;
    std::exception_ptr error;
    std::atomic<bool> done{false};
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                task.run();
            } catch (...) {
                error = std::current_exception();
            }
            done.store(true);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had (the user's processes are at their limit). Working here instead
        // would freeze the window for as long as the file takes, with no way to cancel: the work
        // is given up, nothing changes, and the window's guard tells the user why.
        throw;
    }
    const JoinOnExit joinOnExit(worker, task.cancelRequested);

    // The user's input is held back, not dropped: it arrives once the work has ended.
    QTimer::singleShot(m_progressDelay, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done.load()) {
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
            const auto gone = static_cast<double>(task.done.load());
            dialog.setShare(task.total > 0 ? gone / static_cast<double>(task.total) : 1.0);
        });
        if (!task.cancelRequested.load()) {
            tick.start(ProgressTick);
            dialog.show();
            dialog.activateWindow();
        }
        // Once cancelled, the dialog is gone, and the user's input waits for the work's last
        // step as it did before the dialog showed.
        while (!done.load()) {
            const int exit =
                loop.exec(task.cancelRequested.load() ? QEventLoop::ExcludeUserInputEvents
                                                      : QEventLoop::AllEvents);
            // Once the application is quitting, no event loop runs any more: stop the work and
            // wait for it right here.
            if (exit < 0) {
                cancel();
                break;
            }
        }
    }
    worker.join();
    if (error) {
        std::rethrow_exception(error);
    }
}

}  // namespace tarvel
