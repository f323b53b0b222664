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
    // by the user to it, through `guard`. The model's text is bytes, shown as nameText shows
    // them; an edit keeps the bytes of the characters it did not touch (editedNameBytes).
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
    // Shows `bytes` unless the field already shows them, which keeps the caret where the user
    // typed when the model echoes the user's own edit.
    void showBytes(const std::string& bytes);
    std::string editedBytes(const QString& text) const;

    bool m_leftWithTheWindow = false;
    // The bytes the field's text stands for.
    std::string m_bytes;
};

template <typename FieldModel>
void LineEdit::follow(FieldModel& model, Guard guard) {
    showBytes(model.text());
    connect(this, &QLineEdit::textEdited, this,
            [this, &model, guard = std::move(guard)](const QString& text) {
                const QPointer<LineEdit> self(this);
                const std::string bytes = editedBytes(text);
                guard([&] { model.userEdit(bytes); });
                // An edit may leave the bytes as they were, or join stray bytes into a character:
                // the field then shows what the model now holds.
                if (self) {
                    showBytes(model.text());
                }
            });
    // setText emits no textEdited, so showing the model's text never comes back as a user edit.
    model.setTextObserver([edit = QPointer<LineEdit>(this), &model] {
        if (edit) {
            edit->showBytes(model.text());
        }
    });
}

}  // namespace tarvel
