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
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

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
