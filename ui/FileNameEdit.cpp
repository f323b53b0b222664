#include "FileNameEdit.h"

#include "BrowseIcon.h"
#include "FileDialogColumns.h"
#include "LineEdit.h"
#include "NameOnlyIconProvider.h"
#include "engine/FileNameFieldModel.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>

#include <string>

namespace tarvel {

namespace {

bool isBrowseKey(const QKeyEvent& event) {
    return event.key() == Qt::Key_Down &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

std::optional<QString> runOpenDialog(QWidget* parent, const QString& title,
                                     const QString& initialDir, const QString& fileName) {
    // Declared first: the dialog uses it until it is gone.
    NameOnlyIconProvider icons;
    QFileDialog dialog(parent, title);
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    // "*" rather than "*.*", which would hide names without a dot.
    dialog.setNameFilter(QStringLiteral("Все файлы (*)"));
    // The dialog does not insist that the name exists: a typed name goes to the field as it is,
    // and the field opens nothing when it names no file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    fitDetailColumns(dialog);
    // The model keeps names as typed, possibly relative; the dialog wants them resolved.
    if (!initialDir.isEmpty()) {
        dialog.setDirectory(QFileInfo(initialDir).absoluteFilePath());
    }
    if (!fileName.isEmpty()) {
        dialog.selectFile(QFileInfo(fileName).absoluteFilePath());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

struct FileNameEdit::Impl {
    Impl(FileNameFieldModel& m, Guard g) : model(m), guard(std::move(g)) {}

    FileNameFieldModel& model;
    Guard guard;
    QLineEdit* edit = nullptr;
    QToolButton* button = nullptr;
    OpenDialog openDialog;
};

FileNameEdit::FileNameEdit(FileNameFieldModel& model, Guard guard, QWidget* parent)
    : QWidget(parent), d(std::make_unique<Impl>(model, std::move(guard))) {
    auto* edit = new LineEdit(QString(), this);
    edit->follow(model, d->guard);
    d->edit = edit;
    // Files dropped from a file manager are not taken.
    d->edit->setAcceptDrops(false);
    d->edit->installEventFilter(this);
    d->button = new QToolButton(this);
    d->button->setFocusPolicy(Qt::NoFocus);
    d->button->setIcon(browseIcon());
    // Not a click-focus widget: a click on the browse button leaves the focus where it is, and
    // the field takes it only when the dialog closes.
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(d->edit);
    d->openDialog = [this](const QString& title, const QString& initialDir,
                           const QString& fileName) {
        return runOpenDialog(this, title, initialDir, fileName);
    };

    connect(d->button, &QToolButton::clicked, this, &FileNameEdit::browse);
}

FileNameEdit::~FileNameEdit() = default;

QLineEdit* FileNameEdit::lineEdit() const {
    return d->edit;
}

QToolButton* FileNameEdit::browseButton() const {
    return d->button;
}

void FileNameEdit::setOpenDialog(OpenDialog dialog) {
    d->openDialog = std::move(dialog);
}

void FileNameEdit::browse() {
    BrowseStart start;
    bool started = false;
    d->guard([&] {
        start = d->model.browseStart();
        started = true;
    });
    if (!started) {
        return;
    }
    const QPointer<FileNameEdit> self(this);
    const std::optional<QString> chosen =
        d->openDialog(QStringLiteral("Список"), LineEdit::toWidgetText(start.initialDir),
                      LineEdit::toWidgetText(start.fileName));
    // The window may have gone away while the dialog ran its own event loop.
    if (!self) {
        return;
    }
    d->edit->setFocus(Qt::OtherFocusReason);
    if (chosen) {
        d->guard([&] { d->model.choose(LineEdit::toModelText(*chosen)); });
    }
}

bool FileNameEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == d->edit && event->type() == QEvent::KeyPress &&
        isBrowseKey(static_cast<QKeyEvent&>(*event))) {
        browse();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FileNameEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int side = height();
    d->edit->setGeometry(0, 0, qMax(0, width() - side), side);
    d->button->setGeometry(width() - side, 0, side, side);
}

}  // namespace tarvel
