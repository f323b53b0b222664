#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace tarvel {

// Watches the open source file and its folder, and calls back at most ten times a second after
// either changes, however many notices arrive meanwhile: a log that grows by thousands of lines a
// second costs the window ten updates. A notice only starts a timer, so nothing the user does
// waits for the watching.
class SourceWatcher : public QObject {
    Q_OBJECT

public:
    static constexpr int IntervalMs = 100;

    explicit SourceWatcher(std::function<void()> onChange, QObject* parent = nullptr);

    // Watches the file `path` names and its folder (the folder shows a file renamed over the
    // name, or one made under it after the old one went); an empty path stops the watching.
    void watch(const QString& path);
    // A change seen some other way: calls back as after a notice.
    void notice();

    bool watching() const { return !m_file.isEmpty(); }

private:
    // The system stops watching a file that was removed or renamed; the name is watched again
    // once something bears it.
    void rearm();

    std::function<void()> m_onChange;
    QFileSystemWatcher m_watcher;
    QTimer m_timer;
    QString m_file;
    QString m_folder;
};

}  // namespace tarvel
