/*
 * Prepares Qt for a bench run: the platform and settings path are set before the QApplication is
 * made, because it picks its platform while being constructed.
 */
#include "OffscreenApp.h"

#include <QApplication>
#include <QSettings>

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace tarvel::bench {

OffscreenApp::OffscreenApp() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (!m_settingsDir.isValid()) {
        throw std::runtime_error("cannot make a temporary folder for the settings");
    }
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settingsDir.path());
    m_app = std::make_unique<QApplication>(m_argc, m_argv);
}

OffscreenApp::~OffscreenApp() = default;

void OffscreenApp::quickExit(int code) {
    // _exit runs no destructors and flushes no streams, so both are done by hand.
    m_settingsDir.remove();
    std::fflush(nullptr);
    ::_exit(code);
}

}  // namespace tarvel::bench
