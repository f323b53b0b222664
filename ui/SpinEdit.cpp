#include "SpinEdit.h"

#include "LineEdit.h"
#include "engine/SpinFieldModel.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QScopedValueRollback>
#include <QTimer>

#include <string>

namespace tarvel {

namespace {

constexpr int FirstRepeatMs = 400;
constexpr int RepeatMs = 100;

// True when typing may put every character of `text` into the field.
bool typeable(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() > 127 ||
            !SpinFieldModel::acceptsTypedChar(static_cast<char>(c.unicode()))) {
            return false;
        }
    }
    return true;
}

// Whether the line edit would insert this key's text. It is the test the line edit itself makes,
// so shortcuts such as Ctrl+V and Ctrl+A pass untouched and only real typing is filtered.
bool insertsText(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty()) {
        return false;
    }
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        return false;
    }
    const QChar c = text.front();
    return c.isPrint() || c.category() == QChar::Other_Format ||
           c.category() == QChar::Other_PrivateUse || c.isHighSurrogate();
}

bool isStepKey(const QKeyEvent& event) {
    const bool arrow = event.key() == Qt::Key_Up || event.key() == Qt::Key_Down;
    return arrow &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isWindowKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter ||
           event.key() == Qt::Key_Escape;
}

}  // namespace

struct SpinEdit::Impl {
    enum class Half { None, Up, Down };

    Impl(SpinEdit& owner, SpinFieldModel& m, Guard g) : q(owner), model(m), guard(std::move(g)) {}

    Half halfAt(const QPointF& pos) const {
        const QRectF r = q.buttonRect();
        if (!r.contains(pos)) {
            return Half::None;
        }
        // The diagonal runs from the lower-left to the upper-right corner.
        return (pos.x() - r.left()) + (pos.y() - r.top()) < r.width() ? Half::Up : Half::Down;
    }

    void step(Half half) {
        // A step whose handler opens an error box must not be stepped again from that box's
        // event loop by the repeat timer.
        const QScopedValueRollback<bool> busy(stepping, true);
        guard([&] {
            if (half == Half::Up) {
                model.stepUp();
            } else {
                model.stepDown();
            }
        });
    }

    void repeatStep() {
        if (stepping) {
            return;
        }
        // The release may have gone to another window (an error box), so ask the button itself.
        if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) || !q.isVisible() ||
            !q.isEnabled()) {
            stopRepeat();
            return;
        }
        repeat.setInterval(RepeatMs);
        if (under == pressed) {
            step(pressed);
        }
    }

    void stopRepeat() {
        repeat.stop();
        pressed = Half::None;
        under = Half::None;
        q.update(q.buttonRect());
    }

    SpinEdit& q;
    SpinFieldModel& model;
    Guard guard;
    QLineEdit* edit = nullptr;
    QTimer repeat;
    // The half the left button went down on while it is held, and the half under the pointer.
    Half pressed = Half::None;
    Half under = Half::None;
    bool stepping = false;
};

SpinEdit::SpinEdit(SpinFieldModel& model, Guard guard, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Impl>(*this, model, std::move(guard))) {
    auto* edit = new LineEdit(QString(), this);
    edit->follow(model, d->guard);
    d->edit = edit;
    // Drops would bypass the typing filter; the field takes text only from keys and the clipboard.
    d->edit->setAcceptDrops(false);
    d->edit->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(d->edit);

    connect(&d->repeat, &QTimer::timeout, this, [this] { d->repeatStep(); });
}

SpinEdit::~SpinEdit() = default;

QLineEdit* SpinEdit::lineEdit() const {
    return d->edit;
}

QRect SpinEdit::buttonRect() const {
    const int side = height();
    return QRect(width() - side, 0, side, side);
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != d->edit) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto& key = static_cast<QKeyEvent&>(*event);
            if (isStepKey(key)) {
                d->step(key.key() == Qt::Key_Up ? Impl::Half::Up : Impl::Half::Down);
                return true;
            }
            if (isWindowKey(key)) {
                // Ignored, the key goes on to the window.
                key.ignore();
                return true;
            }
            if (insertsText(key) && !typeable(key.text())) {
                QApplication::beep();
                return true;
            }
            break;
        }
        case QEvent::InputMethod: {
            const auto& input = static_cast<QInputMethodEvent&>(*event);
            if (!typeable(input.commitString())) {
                QApplication::beep();
                return true;
            }
            break;
        }
        case QEvent::FocusOut: {
            // A popup menu or another window taking over does not leave the field; the focus
            // comes back to it afterwards.
            const Qt::FocusReason reason = static_cast<QFocusEvent&>(*event).reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                d->guard([&] { d->model.leave(); });
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    d->edit->setGeometry(0, 0, qMax(0, width() - height()), height());
}

void SpinEdit::paintEvent(QPaintEvent*) {
    const QRectF r = QRectF(buttonRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal side = r.width();
    if (side <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const bool upDown = d->pressed == Impl::Half::Up && d->under == Impl::Half::Up;
    const bool downDown = d->pressed == Impl::Half::Down && d->under == Impl::Half::Down;

    painter.setPen(Qt::NoPen);
    painter.setBrush(upDown ? pal.dark() : pal.button());
    painter.drawPolygon(QPolygonF({r.topLeft(), r.topRight(), r.bottomLeft()}));
    painter.setBrush(downDown ? pal.dark() : pal.button());
    painter.drawPolygon(QPolygonF({r.topRight(), r.bottomRight(), r.bottomLeft()}));

    painter.setPen(QPen(pal.color(QPalette::Shadow), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.drawLine(r.bottomLeft(), r.topRight());

    // Each arrow sits at the centroid of its triangle.
    const qreal a = side / 6;
    const QPointF up = r.topLeft() + QPointF(side / 3, side / 3);
    const QPointF down = r.topLeft() + QPointF(2 * side / 3, 2 * side / 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(
        pal.brush(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawPolygon(
        QPolygonF({up + QPointF(-a, a / 2), up + QPointF(a, a / 2), up + QPointF(0, -a / 2)}));
    painter.drawPolygon(QPolygonF(
        {down + QPointF(-a, -a / 2), down + QPointF(a, -a / 2), down + QPointF(0, a / 2)}));
}

void SpinEdit::mousePressEvent(QMouseEvent* event) {
    const Impl::Half half =
        event->button() == Qt::LeftButton ? d->halfAt(event->position()) : Impl::Half::None;
    if (half == Impl::Half::None) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!d->edit->hasFocus()) {
        d->edit->setFocus(Qt::MouseFocusReason);
    }
    d->pressed = half;
    d->under = half;
    update(buttonRect());
    d->repeat.start(FirstRepeatMs);
    d->step(half);
}

void SpinEdit::mouseMoveEvent(QMouseEvent* event) {
    if (d->pressed == Impl::Half::None) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const Impl::Half under = d->halfAt(event->position());
    if (under != d->under) {
        d->under = under;
        update(buttonRect());
    }
}

void SpinEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && d->pressed != Impl::Half::None) {
        d->stopRepeat();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace tarvel
