#pragma once

#include <QObject>

class QWidget;

namespace tarvel::bench {

// Counts the paint events a widget receives, so that a timed run can show it really painted.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget);

    // The paints since the last call.
    int take();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_paints = 0;
};

}  // namespace tarvel::bench
