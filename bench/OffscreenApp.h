#pragma once

#include <QTemporaryDir>

#include <memory>

class QApplication;

namespace tarvel::bench {

// The QApplication of a bench run that shows windows. It uses the offscreen platform unless
// QT_QPA_PLATFORM names another, and points the settings store at a temporary folder, so that a
// run neither needs a display nor reads or writes the user's settings.
class OffscreenApp {
public:
    OffscreenApp();
    ~OffscreenApp();
    OffscreenApp(const OffscreenApp&) = delete;
    OffscreenApp& operator=(const OffscreenApp&) = delete;

    // Ends the process at once with `code`, without the teardown of Qt and the windows, and
    // without leaving the temporary folder behind.
    [[noreturn]] void quickExit(int code);

private:
    // QApplication keeps references to these for its whole life.
    int m_argc = 1;
    char m_name[16] = "tarvel-bench";
    char* m_argv[2] = {m_name, nullptr};
    QTemporaryDir m_settingsDir;
    std::unique_ptr<QApplication> m_app;
};

}  // namespace tarvel::bench
