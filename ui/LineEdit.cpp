#include "LineEdit.h"

#include "text/NameText.h"

#include <QFocusEvent>

namespace tarvel {

namespace {

// Reasons for which the focus leaves with the window or for a popup and comes back by itself.
bool isReturnable(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

// The text is set after the widget has taken its font: a QLineEdit lays its first text out in the
// application's default font, which would load and shape a font that the field never shows.
LineEdit::LineEdit(const QString& text, QWidget* parent) : QLineEdit(parent) {
    setText(text);
}

void LineEdit::focusInEvent(QFocusEvent* event) {
    const bool returning = m_leftWithTheWindow && isReturnable(event->reason());
    m_leftWithTheWindow = false;
    QLineEdit::focusInEvent(event);
    if (!returning && event->reason() != Qt::MouseFocusReason) {
        selectAll();
    }
}

void LineEdit::showBytes(const std::string& bytes) {
    m_bytes = bytes;
    const QString shown = QString::fromStdU16String(nameText(bytes));
    if (text() != shown) {
        setText(shown);
    }
}

std::string LineEdit::editedBytes(const QString& text) const {
    return editedNameBytes(m_bytes, text.toStdU16String());
}

void LineEdit::focusOutEvent(QFocusEvent* event) {
    m_leftWithTheWindow = isReturnable(event->reason());
    QLineEdit::focusOutEvent(event);
}

}  // namespace tarvel
