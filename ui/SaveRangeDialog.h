#pragma once

#include "engine/RangeFields.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace tarvel {

// "Сохранить диапазон": the start, the length and the end of a range of the file, each in
// decimal or in hexadecimal after "0x", the end and the length following each other's edits
// (RangeFields). OK takes only a range that lies in the file; below the fields a line says why
// the fields give none.
class SaveRangeDialog : public QDialog {
    Q_OBJECT

public:
    SaveRangeDialog(std::int64_t fileSize, const FileRange& proposed, QWidget* parent);

    // The range the fields give, when it lies in the file.
    std::optional<FileRange> range() const { return m_fields.range(); }

    QLineEdit* StartEdit;
    QLineEdit* LengthEdit;
    QLineEdit* EndEdit;
    QLabel* ProblemLabel;
    QDialogButtonBox* Buttons;

private:
    void edited(RangeFields::Field field, const QString& text);
    void showFields();

    RangeFields m_fields;
};

}  // namespace tarvel
