// The source file is never written. A whole session through the real window, from the restore of
// the settings to the close and a second start, leaves the source's bytes, modification time, inode
// and mode as they were; inotify would also see any open of it for writing, since closing such an
// open reports IN_CLOSE_WRITE even when nothing was written.
#include "FileNameEdit.h"
#include "SaveDialog.h"
#include "SpinEdit.h"
#include "WindowFixture.h"
#include "engine/UserMessages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace tarvel {
namespace {

// What a write, a replacement or a change of mode would leave on a file.
struct FileStamp {
    QByteArray bytes;
    timespec modified{};
    ino_t inode = 0;
    mode_t mode = 0;

    static FileStamp of(const QString& path) {
        FileStamp stamp;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        stamp.bytes = file.readAll();
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        stamp.modified = st.st_mtim;
        stamp.inode = st.st_ino;
        stamp.mode = st.st_mode;
        return stamp;
    }
};

// Watches one file for everything that writing it, or opening it for writing, would report.
class WriteWatch {
public:
    explicit WriteWatch(const QString& path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(
                      m_fd, QFile::encodeName(path).constData(),
                      IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF),
                  0);
    }
    ~WriteWatch() { ::close(m_fd); }
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    // The event masks seen so far.
    std::vector<std::uint32_t> events() const {
        std::vector<std::uint32_t> masks;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0) {
                return masks;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                masks.push_back(event->mask);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
};

class SourceUntouched : public test::WindowFixture, public testing::WithParamInterface<mode_t> {
protected:
    // A point in the lower-right half of a spin field's button, which steps down.
    static QPoint downHalf(const SpinEdit* spin) {
        const QRect button = spin->buttonRect();
        return button.bottomRight() - QPoint(3, 3);
    }
};

TEST_P(SourceUntouched, AWholeSessionLeavesTheSourceAsItWas) {
    QByteArray bytes = letters(30'000);
    bytes.replace(20'000, 6, "NEEDLE");
    const QString path = writeFile(QStringLiteral("source.bin"), bytes);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), GetParam()), 0);
    writeSettings("FileName_FileName=" + QFile::encodeName(path) +
                  "\nOffsetEdit_Value=3000\nSizeEdit_Value=2000\n");
    const FileStamp before = FileStamp::of(path);
    const WriteWatch watch(path);
    const QString cut = m_dir.filePath(QStringLiteral("cut.bin"));

    {
        const auto w = makeWindow();
        w->show();
        const RegionState& state = w->engine().state();
        ASSERT_TRUE(state.FileOpened) << "the settings restore opens the source";
        EXPECT_EQ(state.RegionOffset, 3000);
        EXPECT_EQ(state.RegionSize, 2000);

        QTest::keyClick(w->OffsetEdit->lineEdit(), Qt::Key_Up);
        EXPECT_EQ(state.RegionOffset, 4000);
        QTest::mouseClick(w->SizeEdit, Qt::LeftButton, {}, downHalf(w->SizeEdit));
        EXPECT_EQ(state.RegionSize, 1000);

        w->SearchEdit->setText(QStringLiteral("NEEDLE"));
        QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
        EXPECT_EQ(state.RegionOffset, 20'000);

        std::vector<QString> answers = {cut, path};
        std::size_t next = 0;
        w->SaveDialog1->setRunner([&](const QString&) { return answers.at(next++); });
        QTest::mouseClick(w->SaveBtn, Qt::LeftButton);
        QTest::mouseClick(w->SaveBtn, Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{QString::fromStdString(messages::CouldNotSave)})
            << "saving over the open source is refused";

        w->FileName->lineEdit()->selectAll();
        QTest::keyClicks(w->FileName->lineEdit(), path);
        EXPECT_TRUE(state.FileOpened);
        QTest::mouseClick(w->ExitBtn, Qt::LeftButton);
    }
    {
        // The next start restores the source from what the close stored, and closes again.
        const auto w = makeWindow();
        w->show();
        EXPECT_TRUE(w->engine().state().FileOpened);
        EXPECT_EQ(w->engine().state().RegionOffset, 20'000);
        w->close();
    }

    QFile saved(cut);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes.mid(20'000, 1000));

    const FileStamp after = FileStamp::of(path);
    EXPECT_TRUE(after.bytes == before.bytes) << "the source's bytes changed";
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
    EXPECT_EQ(after.inode, before.inode) << "the source was replaced";
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(watch.events(), std::vector<std::uint32_t>{})
        << "the source was written, opened for writing, moved or changed in its attributes";
}

INSTANTIATE_TEST_SUITE_P(Modes, SourceUntouched, testing::Values(mode_t{0444}, mode_t{0644}),
                         [](const testing::TestParamInfo<mode_t>& param) {
                             return param.param == 0444 ? "ReadOnly" : "Writable";
                         });

}  // namespace
}  // namespace tarvel
