// The window's side of the engine's ports: the view's text, the labels and the status bar, the
// user's dialogs, running work in the background, and following the open file.
#include "TForm1.h"

#include "FittedLabel.h"
#include "MessageBox.h"
#include "RegionView.h"
#include "SaveDialog.h"
#include "SaveRangeDialog.h"
#include "SourceWatcher.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

namespace tarvel {

void TForm1::replaceViewText(std::string_view text) {
    Memo1->setFilePlace(m_engine.shownOffset(), m_engine.state().SourceSize);
    Memo1->setBytes(text);
}

void TForm1::followViewText(std::string_view text) {
    Memo1->setFilePlace(m_engine.shownOffset(), m_engine.state().SourceSize);
    Memo1->followBytes(text);
}

void TForm1::prepareViewText(std::string_view textSoFar, std::size_t from) {
    Memo1->prepareBytes(textSoFar, from);
}

void TForm1::setText(Text which, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    switch (which) {
        case Text::FileSizeEdit:
            FileSizeEdit->setText(shown);
            break;
        case Text::FileSizeLabel:
            setLabelText(FileSizeLabel, shown);
            break;
        case Text::OffsetLabel:
            setLabelText(OffsetLabel, shown);
            break;
        case Text::SizeLabel:
            setLabelText(SizeLabel, shown);
            break;
        case Text::StatusBar1:
            if (shown.isEmpty()) {
                StatusBar1->clearMessage();
            } else {
                StatusBar1->showMessage(shown);
            }
            break;
        case Text::SearchModeLabel:
            SearchModeLabel->setText(shown);
            break;
    }
}

void TForm1::setBusyCursor(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void TForm1::showMessage(const std::string& message) {
    showMessageText(QString::fromUtf8(message));
}

std::optional<std::string> TForm1::askSaveFileName() {
    const std::optional<QString> chosen = SaveDialog1->Execute(this);
    if (!chosen) {
        return std::nullopt;
    }
    return QFile::encodeName(*chosen).toStdString();
}

std::optional<FileRange> TForm1::askSaveRange(const FileRange& proposed, std::int64_t fileSize) {
    SaveRangeDialog dialog(fileSize, proposed, this);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.range();
}

void TForm1::followSource(const std::string& name) {
    m_sourceWatcher->watch(QFile::decodeName(QByteArray::fromStdString(name)));
}

void TForm1::sourceChanged() {
    m_sourceWatcher->notice();
}

void TForm1::applySourceChanges() {
    // While a search or a copy runs, its worker owns the source file: the change is applied once
    // it has ended.
    if (m_engine.searchRunning() || m_engine.saveRunning()) {
        m_followAfterWork = true;
        return;
    }
    guard([this] { m_engine.FollowSource(); });
}

SearchStatus TForm1::runSearch(const SearchScan& scan, std::int64_t restOfFile) {
    SearchControl control;
    SearchStatus status = SearchStatus::Cancelled;
    runInBackground({[&] { status = scan(control); }, control.cancelRequested, control.searched,
                     restOfFile, QString::fromUtf8("Поиск строки...")});
    // What a search found after the user had asked it to stop is not wanted any more.
    return control.cancelRequested.load() ? SearchStatus::Cancelled : status;
}

SaveResult TForm1::runCopy(const RangeCopyRun& copy, std::int64_t bytes) {
    CopyControl control;
    SaveResult saved;
    runInBackground({[&] { saved = copy(control); }, control.cancelRequested, control.copied, bytes,
                     QString::fromUtf8("Сохранение...")});
    // A copy that ended before it heard the cancel is saved, and says so.
    return saved;
}

void TForm1::runInBackground(const BackgroundWork::Task& task) {
    // What waited for the work comes after the handler has ended, however the work ends: a close
    // asked for during a search that then failed must not be lost.
    struct AfterWork {
        TForm1& form;
        ~AfterWork() { form.applyWorkHeldBack(); }
    } after{*this};
    m_work.run(task);
}

void TForm1::applyWorkHeldBack() {
    if (m_followAfterWork) {
        m_followAfterWork = false;
        m_sourceWatcher->notice();
    }
    if (m_closeAfterWork) {
        m_closeAfterWork = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TForm1::showMessageText(const QString& text) {
    if (m_hooks.showMessage) {
        m_hooks.showMessage(text);
    } else {
        showMessageBox(text);
    }
}

}  // namespace tarvel
