/*
 * Shows a line of text, a bar from 0 to 100 and a cancel button in a window of fixed size. The
 * percentage is kept only in the bar: setShare writes it there and percent reads it back.
 */
#include "ProgressDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tarvel {

ProgressDialog::ProgressDialog(QWidget* parent, const QString& text) : QDialog(parent) {
    setWindowTitle(QCoreApplication::applicationName());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* label = new QLabel(text, this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setMinimumWidth(300);
    auto* cancel = new QPushButton(QString::fromUtf8("Отмена"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

void ProgressDialog::setShare(double share) {
    // Clamping keeps the value in the bar's range, and rounding down saves 100 for finished work:
    // 0.999 gives 99, not 100.
    m_bar->setValue(static_cast<int>(std::floor(std::clamp(share, 0.0, 1.0) * 100)));
}

int ProgressDialog::percent() const {
    return m_bar->value();
}

}  // namespace tarvel
