#pragma once

#include "ErrorGuard.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>

#include <string>

namespace tarvel {

// A single-line field of the window. It selects its whole text when it gets the focus other than
// by a mouse click (the Tab key, the window's first activation, a dialog that hands it the focus),
// so that typing replaces the text; the focus coming back after the window or a popup menu took
// it away leaves the selection as it was.
class LineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit LineEdit(const QString& text = QString(), QWidget* parent = nullptr);

    // Shows the text of a field model (FileNameFieldModel, SpinFieldModel) and hands every edit
    // by the user to it, through `guard`. The model's text is bytes; the widget shows them as
    // the file system's names are shown.
    template <typename FieldModel>
    void follow(FieldModel& model, Guard guard);

    static QString toWidgetText(const std::string& bytes) {
        return QFile::decodeName(QByteArray::fromStdString(bytes));
    }
    static std::string toModelText(const QString& text) {
        return QFile::encodeName(text).toStdString();
    }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_leftWithTheWindow = false;
};

template <typename FieldModel>
void LineEdit::follow(FieldModel& model, Guard guard) {
    setText(toWidgetText(model.text()));
    connect(this, &QLineEdit::textEdited, this,
            [&model, guard = std::move(guard)](const QString& text) {
                guard([&] { model.userEdit(toModelText(text)); });
            });
    // setText emits no textEdited, so showing the model's text never comes back as a user edit.
    // The model also echoes the user's own edit; that text is already shown, and leaving it alone
    // keeps the caret where the user typed.
    model.setTextObserver([edit = QPointer<LineEdit>(this), &model] {
        const QString text = toWidgetText(model.text());
        if (edit && edit->text() != text) {
            edit->setText(text);
        }
    });
}

}  // namespace tarvel
