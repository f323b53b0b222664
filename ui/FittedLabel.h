#pragma once

#include <QLabel>
#include <QString>

namespace tarvel {

// Labels size themselves to their text, from their left edge, as the hex labels must when they
// show a longer value than their design text.
inline void setLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->resize(label->sizeHint().width(), label->height());
}

}  // namespace tarvel
