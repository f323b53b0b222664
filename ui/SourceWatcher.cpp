/*
 * Turns bursts of file system notices into spaced callbacks: a notice starts a single-shot timer,
 * whose timeout renews the watch and then calls back. An empty m_file means that nothing is
 * watched.
 */
#include "SourceWatcher.h"

#include <QFileInfo>

namespace tarvel {

SourceWatcher::SourceWatcher(std::function<void()> onChange, QObject* parent)
    : QObject(parent), m_onChange(std::move(onChange)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(IntervalMs);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SourceWatcher::notice);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &SourceWatcher::notice);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Rearming comes before the callback, so that a change made while the callback runs can
        // still raise a notice.
        rearm();
        if (watching()) {
            m_onChange();
        }
    });
}

void SourceWatcher::watch(const QString& path) {
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty()) {
        m_watcher.removePaths(watched);
    }
    // Drops a callback still pending for the previous path.
    m_timer.stop();
    if (path.isEmpty()) {
        m_file.clear();
        m_folder.clear();
        return;
    }
    const QFileInfo info(path);
    m_file = info.absoluteFilePath();
    m_folder = info.absolutePath();
    rearm();
}

void SourceWatcher::notice() {
    // A running timer is not restarted, otherwise a steady stream of notices would keep postponing
    // the callback.
    if (watching() && !m_timer.isActive()) {
        m_timer.start();
    }
}

void SourceWatcher::rearm() {
    if (!watching()) {
        return;
    }
    if (!m_watcher.files().contains(m_file) && QFileInfo::exists(m_file)) {
        m_watcher.addPath(m_file);
    }
    if (!m_watcher.directories().contains(m_folder) && QFileInfo::exists(m_folder)) {
        m_watcher.addPath(m_folder);
    }
}

}  // namespace tarvel
