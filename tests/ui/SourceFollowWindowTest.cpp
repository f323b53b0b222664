// The status bar's reasons why a typed name does not open, and the window following the open file
// as it changes on disk, driven through the real event loop.
#include "AsOrdinaryUser.h"
#include "FileNameEdit.h"
#include "RegionView.h"
#include "SourceWatcher.h"
#include "SpinEdit.h"
#include "WindowFixture.h"
#include "engine/UserMessages.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace tarvel {
namespace {

class SourceFollowWindow : public test::WindowFixture {
protected:
    // Replaces the file-name field's text by `name`, typed key by key.
    static void typeName(TForm1& w, const QString& name) {
        QLineEdit* field = w.FileName->lineEdit();
        field->selectAll();
        QTest::keyClicks(field, name);
    }

    static QString status(const TForm1& w) { return w.StatusBar1->currentMessage(); }

    static QString text(const std::string& message) { return QString::fromStdString(message); }

    static QByteArray viewBytes(const TForm1& w) {
        const std::string_view bytes = w.Memo1->bytes();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    // Lines [from, to) of a log, each of 20 bytes: "line 00042 ........" and a line feed.
    static QByteArray logLines(int from, int to) {
        QByteArray lines;
        for (int i = from; i < to; ++i) {
            lines +=
                QByteArray("line ") + QByteArray::number(i).rightJustified(5, '0') + " ........\n";
        }
        return lines;
    }

    // A log of `lines` lines shown as the user opens it, with the size field at `size`.
    QString openLog(TForm1& w, int lines, const QString& size) {
        const QString path = writeFile(QStringLiteral("log.txt"), logLines(0, lines));
        typeName(w, path);
        QLineEdit* sizeField = w.SizeEdit->lineEdit();
        sizeField->selectAll();
        QTest::keyClicks(sizeField, size);
        EXPECT_EQ(viewBytes(w), logLines(0, lines));
        return path;
    }

    // Appends lines [from, to) to the log and lets the window see it, as a program writing the
    // log would.
    static void appendLines(TForm1& w, const QString& path, int from, int to) {
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::Append));
        log.write(logLines(from, to));
        log.close();
        waitForSize(w, QFileInfo(path).size());
    }

    static void waitForSize(TForm1& w, qint64 size) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return w.FileSizeEdit->text() == QString::number(size); }, 2000));
    }

    static void clickView(TForm1& w, QPoint at) {
        QTest::mouseClick(w.Memo1->viewport(), Qt::LeftButton, {}, at);
    }

    static void viewKey(TForm1& w, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(w.Memo1, key, modifiers);
    }

    static QScrollBar* scroll(TForm1& w) { return w.Memo1->verticalScrollBar(); }

    static std::size_t caret(const TForm1& w) { return w.Memo1->caretModel().caret().offset; }

    // The selection as [start, end).
    static std::pair<std::size_t, std::size_t> selection(const TForm1& w) {
        return {w.Memo1->caretModel().selectionStart(), w.Memo1->caretModel().selectionEnd()};
    }
};

TEST_F(SourceFollowWindow, StatusSaysWhyANameDoesNotOpenUntilOneDoes) {
    const QString good = writeFile(QStringLiteral("good.bin"), letters(5000));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder")));
    const auto w = makeWindow();
    w->show();
    EXPECT_EQ(status(*w), QString()) << "empty as designed";
    const struct {
        QString name;
        QString status;
    } rows[] = {
        {m_dir.filePath(QStringLiteral("missing.bin")), text(messages::FileNotFound)},
        {m_dir.filePath(QStringLiteral("folder")), text(messages::IsAFolder)},
        {QStringLiteral("/dev/null"), text(messages::NotARegularFile)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        typeName(*w, good);
        ASSERT_TRUE(w->engine().state().FileOpened);
        typeName(*w, row.name);
        EXPECT_EQ(status(*w), row.status);
        EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("5000")) << "the last file's size stays";
        EXPECT_EQ(viewBytes(*w), letters(5000).left(1000)) << "the view keeps its text";
        typeName(*w, good);
        EXPECT_EQ(status(*w), QString()) << "empty again once a file opens";
    }
    w->FileName->lineEdit()->selectAll();
    QTest::keyClick(w->FileName->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(w->FileName->lineEdit()->text(), QString());
    EXPECT_EQ(status(*w), QString()) << "an empty field names nothing, so there is nothing to say";
    EXPECT_TRUE(messages.isEmpty());
}

// Permissions are not checked for root, so as root this runs as an ordinary user in a child.
TEST_F(SourceFollowWindow, StatusSaysAFileCannotBeRead) {
    if (!test::runAsOrdinaryUser()) {
        return;
    }
    const QString good = writeFile(QStringLiteral("good.bin"), letters(5000));
    const QString locked = writeFile(QStringLiteral("locked.bin"), letters(3000));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    const auto w = makeWindow();
    w->show();
    typeName(*w, good);
    typeName(*w, locked);
    EXPECT_FALSE(w->engine().state().FileOpened);
    EXPECT_EQ(status(*w), text(messages::NoReadPermission));
    EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("5000"));
    typeName(*w, good);
    EXPECT_EQ(status(*w), QString());
    EXPECT_TRUE(messages.isEmpty());
}

// A log that grows while it is shown: without anything done in the window, the new size arrives
// and the offset field can step into the new bytes.
TEST_F(SourceFollowWindow, GrownFileLetsTheOffsetStepIntoItsNewBytes) {
    const QString path = writeFile(QStringLiteral("log.txt"), letters(5000));
    const auto w = makeWindow();
    w->show();
    typeName(*w, path);
    ASSERT_EQ(w->FileSizeEdit->text(), QStringLiteral("5000"));

    QFile log(path);
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.write(letters(10'000).mid(5000));
    log.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->FileSizeEdit->text() == "10000"; }, 1000));
    EXPECT_EQ(w->FileSizeLabel->text(), QStringLiteral("(Hex : 00002710)"));

    for (int step = 0; step < 9; ++step) {
        QTest::keyClick(w->OffsetEdit->lineEdit(), Qt::Key_Up);
    }
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("9000"));
    EXPECT_EQ(viewBytes(*w), letters(10'000).mid(9000));
    EXPECT_TRUE(messages.isEmpty());
}

// The file's name removed: the status says so and the view keeps what it showed; a new file under
// the name (a rotated log) is then opened in its place and the status empties.
TEST_F(SourceFollowWindow, RemovedFileIsToldAndANewOneUnderItsNameOpens) {
    const QString path = writeFile(QStringLiteral("log.txt"), letters(5000));
    const auto w = makeWindow();
    w->show();
    typeName(*w, path);
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".1")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(*w) == text(messages::FileGone); }, 1000));
    EXPECT_EQ(viewBytes(*w), letters(5000).left(1000));
    EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("5000"));

    writeFile(QStringLiteral("log.txt"), QByteArray(700, 'n'));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->FileSizeEdit->text() == "700"; }, 1000));
    EXPECT_EQ(status(*w), QString());
    EXPECT_EQ(viewBytes(*w), QByteArray(700, 'n'));
    EXPECT_TRUE(messages.isEmpty());
}

// A log followed at its end: after a click and Ctrl+End, every growth keeps the caret at the end
// and the view on its last row, whether the region is the size of the buffer or the log is just
// shorter than the region.
TEST_F(SourceFollowWindow, FollowedLogStaysAtItsEndAsItGrows) {
    const struct {
        const char* setting;
        QString size;
        int lines;
        int grownTo;
    } rows[] = {
        {"the size at the buffer's", QStringLiteral("10000000"), 300, 360},
        {"a log shorter than the region", QStringLiteral("1000"), 25, 45},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting);
        const auto w = makeWindow();
        w->show();
        const QString path = openLog(*w, row.lines, row.size);
        clickView(*w, {30, 20});
        viewKey(*w, Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(caret(*w), std::size_t(20) * row.lines);
        const int bottom = scroll(*w)->value();

        for (int lines = row.lines; lines < row.grownTo; lines += 10) {
            appendLines(*w, path, lines, lines + 10);
            const std::size_t end = std::size_t(20) * (lines + 10);
            ASSERT_EQ(w->Memo1->bytes().size(), end);
            EXPECT_EQ(caret(*w), end) << "the caret stays at the end";
            EXPECT_FALSE(w->Memo1->caretModel().hasSelection());
            EXPECT_EQ(scroll(*w)->value(), scroll(*w)->maximum()) << "the last row is in view";
        }
        EXPECT_GT(scroll(*w)->value(), bottom) << "the view moved on with the new lines";
        EXPECT_EQ(w->Memo1->caretCell().y(), w->Memo1->rowCount() - 1);
        EXPECT_TRUE(messages.isEmpty());
    }
}

// Read in the middle of a growing log: the caret, the selection and the scroll position stay as
// they were. A region the user then chooses starts at its top as always.
TEST_F(SourceFollowWindow, GrowingLogKeepsAMidFileCaretSelectionAndScroll) {
    const auto w = makeWindow();
    w->show();
    const QString path = openLog(*w, 300, QStringLiteral("10000000"));
    clickView(*w, {30, 20});
    for (int page = 0; page < 3; ++page) {
        viewKey(*w, Qt::Key_PageDown);
    }
    viewKey(*w, Qt::Key_Down, Qt::ShiftModifier);
    viewKey(*w, Qt::Key_Down, Qt::ShiftModifier);
    const std::size_t caretBefore = caret(*w);
    const auto selectionBefore = selection(*w);
    const QString selectedBefore = w->Memo1->selectedText();
    const int top = scroll(*w)->value();
    ASSERT_GT(top, 0);
    ASSERT_LT(top, scroll(*w)->maximum());
    ASSERT_EQ(selectedBefore.size(), 40);

    appendLines(*w, path, 300, 350);
    EXPECT_EQ(w->Memo1->bytes().size(), std::size_t(20) * 350);
    EXPECT_EQ(caret(*w), caretBefore);
    EXPECT_EQ(selection(*w), selectionBefore);
    EXPECT_EQ(w->Memo1->selectedText(), selectedBefore);
    EXPECT_EQ(scroll(*w)->value(), top);

    QLineEdit* sizeField = w->SizeEdit->lineEdit();
    sizeField->selectAll();
    QTest::keyClicks(sizeField, QStringLiteral("5000"));
    EXPECT_EQ(caret(*w), 0u);
    EXPECT_FALSE(w->Memo1->caretModel().hasSelection());
    EXPECT_EQ(scroll(*w)->value(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

// A log cut short under a selection that runs to its end: what is cut away leaves the selection,
// which keeps the bytes that are left; cut below the selection, caret and selection end up at the
// new end. The view shows the end throughout.
TEST_F(SourceFollowWindow, ShrunkLogClampsTheCaretAndSelectionToItsNewEnd) {
    const auto w = makeWindow();
    w->show();
    const QString path = openLog(*w, 300, QStringLiteral("10000000"));
    clickView(*w, {30, 20});
    viewKey(*w, Qt::Key_End, Qt::ControlModifier);
    for (int line = 0; line < 10; ++line) {
        viewKey(*w, Qt::Key_Up);
    }
    viewKey(*w, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(selection(*w), std::make_pair(std::size_t{5800}, std::size_t{6000}));

    ASSERT_TRUE(QFile::resize(path, 5900));
    waitForSize(*w, 5900);
    EXPECT_EQ(viewBytes(*w), logLines(0, 295));
    EXPECT_EQ(caret(*w), 5900u);
    EXPECT_EQ(selection(*w), std::make_pair(std::size_t{5800}, std::size_t{5900}));
    EXPECT_EQ(w->Memo1->selectedText(), QString::fromLatin1(logLines(290, 295)));
    EXPECT_EQ(scroll(*w)->value(), scroll(*w)->maximum());

    ASSERT_TRUE(QFile::resize(path, 5010));
    waitForSize(*w, 5010);
    EXPECT_EQ(caret(*w), 5010u);
    EXPECT_FALSE(w->Memo1->caretModel().hasSelection());
    EXPECT_EQ(scroll(*w)->value(), scroll(*w)->maximum());
    EXPECT_EQ(w->Memo1->caretCell(), QPoint(10, 250));
    EXPECT_TRUE(messages.isEmpty());
}

// However many notices arrive together, the window is updated once for them, one interval later.
TEST(SourceWatcherTest, ABurstOfNoticesGivesOneUpdate) {
    int updates = 0;
    SourceWatcher watcher([&] { ++updates; });
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    watcher.watch(path);
    for (int i = 0; i < 1000; ++i) {
        file.write("line\n");
        file.flush();
        watcher.notice();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return updates > 0; }, 1000));
    QTest::qWait(3 * SourceWatcher::IntervalMs);
    EXPECT_EQ(updates, 1);

    watcher.watch({});
    file.write("more\n");
    file.flush();
    watcher.notice();
    QTest::qWait(3 * SourceWatcher::IntervalMs);
    EXPECT_EQ(updates, 1) << "nothing is watched any more";
}

}  // namespace
}  // namespace tarvel
