#pragma once

#include "ErrorGuard.h"

#include <QObject>

#include <memory>

class QSettings;
class QWidget;

namespace tarvel {

class FileNameFieldModel;
class SpinFieldModel;

// Keeps the window's place and the file name, offset and size per user, in the INI file named
// after the executable ($XDG_CONFIG_HOME/<name>.ini, group [TForm1]; the registry on Windows).
// Restoring assigns each stored value to its field as an edit would, so the last file reopens at
// its last region. It restores when asked (at the window's creation) and again just before the
// window is first shown, and saves when the window closes.
class FormStorage : public QObject {
    Q_OBJECT

public:
    // Errors of the restore at the first showing and of the saves go to `guard`.
    FormStorage(QWidget& window, Guard guard, FileNameFieldModel& fileName,
                SpinFieldModel& offsetEdit, SpinFieldModel& sizeEdit);
    ~FormStorage() override;

    // Reads the window's place and state, then the file name, the offset and the size, in that
    // order. A faulty placement value stops the restore with an error and turns saving off for
    // this run, so the faulty value stays for the user to see; a faulty field value is skipped.
    void restore();
    // Writes every value. Throws when the store cannot be written.
    void save(bool destroying = false);
    // The window is going away: saves once more only if no save finished since the last restore.
    void windowDestroyed();

    // The file the settings live in.
    static QString fileName();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restorePlacement(QSettings& settings);
    void restoreFields(QSettings& settings);

    QWidget& m_window;
    Guard m_guard;
    FileNameFieldModel& m_fileName;
    SpinFieldModel& m_offsetEdit;
    SpinFieldModel& m_sizeEdit;
    bool m_restored = false;
    bool m_saveFinished = false;
    bool m_saveDisabled = false;
    bool m_shown = false;
};

}  // namespace tarvel
