#include "BackgroundSearch.h"

#include "SearchProgressDialog.h"
#include "WindowInputBlock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

namespace tarvel {

namespace {

// How often the progress window shows how far the scan has gone.
constexpr std::chrono::milliseconds ProgressTick{50};

// Shows the running search's control to cancel() for as long as the search runs, however it
// ends: a pointer left behind would make the window wait for a search that is gone.
class ControlInUse {
public:
    ControlInUse(SearchControl*& slot, SearchControl& control) : m_slot(slot) { m_slot = &control; }
    ~ControlInUse() { m_slot = nullptr; }
    ControlInUse(const ControlInUse&) = delete;
    ControlInUse& operator=(const ControlInUse&) = delete;

private:
    SearchControl*& m_slot;
};

// Stops and joins the worker should anything leave the search before it has been joined: the
// worker uses the search's locals, and a thread destroyed unjoined ends the program.
class JoinOnExit {
public:
    JoinOnExit(std::thread& worker, SearchControl& control)
        : m_worker(worker), m_control(control) {}
    ~JoinOnExit() {
        if (m_worker.joinable()) {
            m_control.cancelRequested.store(true);
            m_worker.join();
        }
    }
    JoinOnExit(const JoinOnExit&) = delete;
    JoinOnExit& operator=(const JoinOnExit&) = delete;

private:
    std::thread& m_worker;
    SearchControl& m_control;
};

}  // namespace

void BackgroundSearch::cancel() {
    if (m_control != nullptr) {
        m_control->cancelRequested.store(true);
    }
}

std::optional<std::int64_t> BackgroundSearch::run(const WindowPort::SearchScan& scan,
                                                  std::int64_t restOfFile) {
    SearchControl control;
    const ControlInUse inUse(m_control, control);
    QEventLoop loop;
    std::int64_t result = -1;
    std::exception_ptr error;
    std::atomic<bool> done{false};
    std::thread worker;
    try {
        worker = std::thread([&] {
            try {
                result = scan(control);
            } catch (...) {
                error = std::current_exception();
            }
            done.store(true);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had (the user's processes are at their limit). Scanning here instead
        // would freeze the window for as long as the file takes, with no way to cancel: the
        // search is given up, nothing changes, and the window's guard tells the user why.
        throw;
    }
    const JoinOnExit joinOnExit(worker, control);

    // The user's input is held back, not dropped: it arrives once the search has ended.
    QTimer::singleShot(m_progressDelay, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done.load()) {
        SearchProgressDialog dialog(m_window);
        // From here on the window takes no input, as under a modal window, yet hears a close from
        // the window system (which Qt drops for a window that a modal window blocks). A close
        // held back with the input until now arrives here first: it cancels the search, and the
        // progress window is not shown at all.
        const WindowInputBlock block(*m_window, dialog);
        QCoreApplication::processEvents();
        QObject::connect(&dialog, &QDialog::rejected, &loop, [&] {
            cancel();
            loop.quit();
        });
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &dialog, [&] {
            const auto searched = static_cast<double>(control.searched.load());
            dialog.setShare(restOfFile > 0 ? searched / static_cast<double>(restOfFile) : 1.0);
        });
        if (!control.cancelRequested.load()) {
            tick.start(ProgressTick);
            dialog.show();
            dialog.activateWindow();
        }
        // Once cancelled, the dialog is gone, and the user's input waits for the scan's last
        // pass as it did before the dialog showed.
        while (!done.load()) {
            const int exit =
                loop.exec(control.cancelRequested.load() ? QEventLoop::ExcludeUserInputEvents
                                                         : QEventLoop::AllEvents);
            // Once the application is quitting, no event loop runs any more: stop the scan and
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
    if (control.cancelRequested.load() || result == SearchCancelled) {
        return std::nullopt;
    }
    return result;
}

}  // namespace tarvel
