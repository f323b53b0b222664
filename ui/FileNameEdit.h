#pragma once

#include "ErrorGuard.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QToolButton;

namespace tarvel {

class FileNameFieldModel;

// The file-name field on screen: a line edit with a browse button at its right end. It renders a
// FileNameFieldModel and forwards every edit to it. The button, or Alt+Down in the field, opens
// the open-file dialog "Список" with the one filter "Все файлы (*)" and no read-only check box,
// starting where the model says; a chosen path goes back to the model.
class FileNameEdit : public QWidget {
    Q_OBJECT

public:
    // Runs the open dialog: title, initial folder, proposed file; the chosen path or nothing.
    using OpenDialog = std::function<std::optional<QString>(
        const QString& title, const QString& initialDir, const QString& fileName)>;

    FileNameEdit(FileNameFieldModel& model, Guard guard, QWidget* parent = nullptr);
    ~FileNameEdit() override;

    QLineEdit* lineEdit() const;
    QToolButton* browseButton() const;

    // Tests answer the dialog through this; the default shows a QFileDialog.
    void setOpenDialog(OpenDialog dialog);
    void browse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace tarvel
