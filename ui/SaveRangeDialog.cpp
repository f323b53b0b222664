/*
 * Builds the form for a byte range and keeps its three fields in step with m_fields, which holds
 * the actual state. A keystroke goes through edited() into m_fields, and showFields() then brings
 * the texts, the problem line and the OK button in line with it. The constructor uses the same
 * showFields() to show the proposed range.
 */
#include "SaveRangeDialog.h"

#include "LineEdit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvel {

namespace {

// The end is exclusive: a start of 10 and a length of 5 go with an end of 15, and the last byte
// saved is 14.
const char* const EndHint = "Смещение байта, следующего за последним сохраняемым";

}  // namespace

SaveRangeDialog::SaveRangeDialog(std::int64_t fileSize, const FileRange& proposed, QWidget* parent)
    : QDialog(parent), m_fields(fileSize, proposed) {
    setWindowTitle(QString::fromUtf8("Сохранить диапазон"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // textEdited fires for the user's edits but not for setText(), so the texts that showFields()
    // writes do not come back into edited() as new edits.
    const auto field = [this](RangeFields::Field which) {
        auto* edit = new LineEdit(QString(), this);
        edit->setMinimumWidth(180);
        connect(edit, &QLineEdit::textEdited, this,
                [this, which](const QString& text) { edited(which, text); });
        return edit;
    };
    StartEdit = field(RangeFields::Field::Start);
    LengthEdit = field(RangeFields::Field::Length);
    EndEdit = field(RangeFields::Field::End);
    EndEdit->setToolTip(QString::fromUtf8(EndHint));

    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8("Начало :"), StartEdit);
    form->addRow(QString::fromUtf8("Длина :"), LengthEdit);
    form->addRow(QString::fromUtf8("Конец :"), EndEdit);
    form->addRow(QString::fromUtf8("Размер файла :"), new QLabel(QString::number(fileSize), this));
    ProblemLabel = new QLabel(this);
    // Room for a reason from the start, so the dialog keeps its size as one comes and goes.
    ProblemLabel->setMinimumHeight(ProblemLabel->fontMetrics().height());
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ProblemLabel);
    layout->addWidget(Buttons);
    showFields();
    // Comes after showFields(), so the size is taken from a form whose widgets are already filled
    // and laid out.
    setFixedSize(sizeHint());
}

void SaveRangeDialog::edited(RangeFields::Field field, const QString& text) {
    m_fields.edit(field, text.toStdString());
    showFields();
}

void SaveRangeDialog::showFields() {
    // Only the fields that follow change: the one being typed in keeps its cursor.
    const auto show = [this](QLineEdit* edit, RangeFields::Field which) {
        const QString text = QString::fromStdString(m_fields.text(which));
        if (edit->text() != text) {
            edit->setText(text);
        }
    };
    show(StartEdit, RangeFields::Field::Start);
    show(LengthEdit, RangeFields::Field::Length);
    show(EndEdit, RangeFields::Field::End);
    // One string drives both the line and the button: OK is enabled exactly when there is no
    // reason to show.
    const std::string problem = m_fields.problem();
    ProblemLabel->setText(QString::fromStdString(problem));
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.empty());
}

}  // namespace tarvel
