#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tarvel {

// The save dialog of the region. It proposes "Brinde.txt" first and then the last confirmed path,
// adds the default extension to a name given without one, and never asks before replacing a file.
class SaveDialog {
public:
    // Runs the dialog with the proposed name; the confirmed name, or nothing on a cancel.
    using Runner = std::function<std::optional<QString>(const QString& proposed)>;

    QString FileName = QStringLiteral("Brinde.txt");
    QString DefaultExt = QStringLiteral("txt");

    // Tests answer the dialog through this; the default shows a QFileDialog.
    void setRunner(Runner runner) { m_runner = std::move(runner); }

    // The confirmed full path, which the next use proposes; nothing when the user cancelled.
    std::optional<QString> Execute(QWidget* parent);

private:
    std::optional<QString> runFileDialog(QWidget* parent) const;

    Runner m_runner;
};

}  // namespace tarvel
