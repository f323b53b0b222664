/*
 * Saves one range of a file to another and reports a failure on standard error. runCopyCommand
 * opens the source, checks the range against its size and hands the copy to saveRange. One
 * CopyControl on its stack links three parties: saveRange receives it, the ProgressLine thread
 * reads its copied count, and the signal handler sets cancelRequested through g_cancelled. That
 * pointer is set before the handlers are installed and cleared before the control goes away.
 */
#include "CopyCommand.h"

#include "CommandLine.h"
#include "engine/UserMessages.h"
#include "files/CopyControl.h"
#include "files/FileHandle.h"
#include "files/OpenedSource.h"
#include "files/RangeSaver.h"

#include <unistd.h>
#include <csignal>
#include <cstdio>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace tarvel {

namespace {

const std::string Progress = "Сохранение... ";

// The copy that a signal cancels; an atomic flag is all a handler may touch.
CopyControl* g_cancelled = nullptr;

void cancelOnSignal(int) {
    if (g_cancelled != nullptr) {
        g_cancelled->cancelRequested.store(true);
    }
}

void fail(const std::string& name, const std::string& reason) {
    std::fprintf(stderr, "tarvel: %s: %s\n", name.c_str(), reason.c_str());
}

std::string rangeOutsideText(std::int64_t fileSize) {
    return "Диапазон выходит за конец файла (в файле " + std::to_string(fileSize) + " байт)";
}

// Shows the share copied on standard error, a terminal, five times a second, on one line.
class ProgressLine {
public:
    // The thread starts in this initializer list and uses the other fields at once, so m_thread
    // must stay the last one declared.
    ProgressLine(const CopyControl& control, std::int64_t total)
        : m_control(control), m_total(total), m_thread([this] { run(); }) {}
    ~ProgressLine() { finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Stops the line with its last share and a line break.
    void finish() {
        if (!m_thread.joinable()) {
            return;
        }
        {
            // Without the lock the flag could change between the thread's test and its wait; the
            // notification would be lost and the end delayed by up to 200 ms.
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_one();
        m_thread.join();
        show();
        std::fputc('\n', stderr);
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (
            !m_changed.wait_for(lock, std::chrono::milliseconds(200), [this] { return m_done; })) {
            show();
        }
    }
    void show() const {
        const std::int64_t copied = m_control.copied.load();
        // Floating point keeps copied * 100 from overflowing 64 bits. The share is cut, not
        // rounded: 1999 of 2000 bytes is 99.95 and shows 99. An empty range shows 100 instead of
        // dividing by zero.
        const std::int64_t percent =
            m_total > 0 ? static_cast<std::int64_t>(static_cast<long double>(copied) * 100 /
                                                    static_cast<long double>(m_total))
                        : 100;
        std::fprintf(stderr, "\r%s%lld %%", Progress.c_str(), static_cast<long long>(percent));
        std::fflush(stderr);
    }

    const CopyControl& m_control;
    const std::int64_t m_total;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_thread;
};

}  // namespace

int runCopyCommand(const CommandLine& line) {
    // The caller must have ruled out a non-empty error() first, as main's path does; only then
    // does file() surely hold a value.
    const std::string source = *line.file();
    const std::string target = line.output();
    const fileio::OpenedSource opened = fileio::openSource(source);
    if (opened.handle < 0) {
        const std::string reason = messages::openFailureText(opened.failure, opened.error);
        fail(source, reason.empty() ? messages::FileNotFound : reason);
        return 1;
    }
    const fileio::FileHandle sourceFile(opened.handle);
    const std::int64_t fileSize = opened.info.size;
    const std::int64_t offset = line.offset().value_or(0);
    const std::int64_t size = line.size().value_or(fileSize - offset);
    // Subtracting avoids the overflow that offset + size could cause. In a file of 100 bytes,
    // offset 60 with size 50 fails as 50 > 40, while offset 100 without a size gives an empty
    // range and passes.
    if (offset > fileSize || size > fileSize - offset) {
        fail(source, rangeOutsideText(fileSize));
        return 1;
    }

    CopyControl control;
    g_cancelled = &control;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(signal, cancelOnSignal);
    }
    // Past a file size limit the write fails and says so, rather than the process being killed.
    std::signal(SIGXFSZ, SIG_IGN);
    int targetHandle = -1;
    SaveResult saved;
    {
        // The block ends the progress line, its thread and its line break, before fail() can
        // print.
        std::optional<ProgressLine> progress;
        if (::isatty(STDERR_FILENO) == 1) {
            progress.emplace(control, size);
        }
        saved = saveRange(opened.handle, offset, size, target, targetHandle, &control);
    }
    g_cancelled = nullptr;
    if (!saved) {
        fail(target, messages::saveFailureText(saved.failure, saved.error));
        return 1;
    }
    return 0;
}

}  // namespace tarvel
