/*
 * Gets a path to save to from the injected runner or a QFileDialog and completes it to an absolute
 * path with an extension. The result stays in FileName, which seeds the next proposal; a cancel or
 * an empty answer leaves FileName as it was.
 */
#include "SaveDialog.h"

#include "FileDialogColumns.h"
#include "NameOnlyIconProvider.h"

#include <QFileDialog>
#include <QFileInfo>

namespace tarvel {

std::optional<QString> SaveDialog::Execute(QWidget* parent) {
    const std::optional<QString> chosen = m_runner ? m_runner(FileName) : runFileDialog(parent);
    if (!chosen || chosen->isEmpty()) {
        return std::nullopt;
    }
    QFileInfo info(*chosen);
    // Only the last path component is tested, so with "txt" as the extension "/x.d/a" becomes
    // "/x.d/a.txt", while "/x.d/a.b" is kept.
    if (!info.fileName().contains(QLatin1Char('.'))) {
        info.setFile(*chosen + QLatin1Char('.') + DefaultExt);
    }
    FileName = info.absoluteFilePath();
    return FileName;
}

std::optional<QString> SaveDialog::runFileDialog(QWidget* parent) const {
    // Declared first: the dialog uses it until it is gone.
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent);
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(DefaultExt);
    fitDetailColumns(dialog);
    dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace tarvel
