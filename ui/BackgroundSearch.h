#pragma once

#include "engine/WindowPort.h"
#include "search/SearchControl.h"

#include <chrono>
#include <cstdint>
#include <optional>

class QWidget;

namespace tarvel {

// Runs a search's scan on a worker thread while the window's own events go on, so that it
// repaints and its timers run. Until the scan ends, the user's input waits, as it would for a
// handler that runs to its end; once the scan has taken longer than the progress delay, a
// SearchProgressDialog shows its progress and lets the user cancel it, and the window takes no
// input (WindowInputBlock) but still hears a close, which cancels the scan too.
class BackgroundSearch {
public:
    BackgroundSearch(QWidget* window, std::chrono::milliseconds progressDelay)
        : m_window(window), m_progressDelay(progressDelay) {}

    // What the scan returned, or nothing when the user cancelled it. An exception the scan
    // throws is thrown again here, on the window's thread; so is one thrown here while the scan
    // runs, once the scan has been cancelled and has stopped. Where no thread can be started,
    // the scan runs here, without a progress window.
    std::optional<std::int64_t> run(const WindowPort::SearchScan& scan, std::int64_t restOfFile);

    bool running() const { return m_control != nullptr; }
    // Asks a running scan to stop, as the dialog's "Отмена" does.
    void cancel();

private:
    QWidget* m_window;
    std::chrono::milliseconds m_progressDelay;
    SearchControl* m_control = nullptr;
};

}  // namespace tarvel
