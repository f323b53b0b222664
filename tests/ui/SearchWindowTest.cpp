// The search as the window runs it: on a worker thread, with a progress window once it has taken
// long, from which the user can cancel it; a gated reader holds the search (GatedSearchWindow.h).
#include "AsOrdinaryUser.h"
#include "GatedSearchWindow.h"
#include "ProgressDialog.h"
#include "RegionView.h"
#include "SourceWatcher.h"
#include "SpinEdit.h"

#include <sys/resource.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace tarvel {
namespace {

// What the window shows of the region and its fields.
struct Shown {
    QString offset, size, offsetLabel, sizeLabel;
    QByteArray view;
    std::int64_t regionOffset, regionSize;
    bool operator==(const Shown&) const = default;
};

class SearchWindow : public test::GatedSearchWindow {
protected:
    void SetUp() override {
        GatedSearchWindow::SetUp();
        w = makeGatedWindow(true);
        QByteArray bytes = letters(50'000);
        bytes.replace(30'000, 6, "needle");
        w->engine().fileName().userEdit(
            QFile::encodeName(writeFile(QStringLiteral("source"), bytes)).toStdString());
        w->engine().offsetEdit().setValue(1000);
    }

    Shown shown() const {
        const std::string_view view = w->Memo1->bytes();
        return {w->OffsetEdit->lineEdit()->text(),
                w->SizeEdit->lineEdit()->text(),
                w->OffsetLabel->text(),
                w->SizeLabel->text(),
                QByteArray(view.data(), static_cast<qsizetype>(view.size())),
                w->engine().state().RegionOffset,
                w->engine().state().RegionSize};
    }

    // Clicks "Найти" for `text`; once the progress window is up, `whileShown` runs with it and
    // the gate opens. Gives whether the progress window showed.
    bool search(const QString& text, const std::function<void(ProgressDialog&)>& whileShown) {
        w->SearchEdit->setText(text);
        return gatedSearch(
            *w, [this] { QTest::mouseClick(w->SearchBtn, Qt::LeftButton); }, whileShown);
    }

    std::unique_ptr<TForm1> w;
};

TEST_F(SearchWindow, CancelledSearchChangesNothingAndSaysNothing) {
    const Shown before = shown();
    for (const char* how : {"Esc", "Отмена"}) {
        SCOPED_TRACE(how);
        const bool showed = search(QStringLiteral("needle"), [&](ProgressDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QCoreApplication::applicationName());
            EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QString::fromUtf8("Поиск строки..."));
            EXPECT_TRUE(w->engine().searchRunning());
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            test::cancelFromProgressWindow(dialog, how);
        });
        EXPECT_TRUE(showed);
        EXPECT_TRUE(shown() == before);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(w->engine().searchRunning());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(SearchWindow, FinishedSearchShowsItsResultAsTheWindowsOwnSearchDid) {
    EXPECT_TRUE(search(QStringLiteral("needle"), [](ProgressDialog&) {}));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(w->engine().state().RegionOffset, 30'000);
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("30000"));
    EXPECT_EQ(w->OffsetLabel->text(), QStringLiteral("(Hex : 00007530)"));
    EXPECT_EQ(w->Memo1->bytes().substr(0, 6), "needle");

    const Shown before = shown();
    EXPECT_TRUE(search(QStringLiteral("absent"), [](ProgressDialog&) {}));
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Строка не найдена !")});
    EXPECT_TRUE(shown() == before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The progress window stands over the main window as a modal one would: keys and clicks meant for
// the main window go nowhere, and a click there brings the progress window forward.
TEST_F(SearchWindow, TheWindowTakesNoInputWhileTheProgressWindowShows) {
    EXPECT_TRUE(search(QStringLiteral("needle"), [&](ProgressDialog& dialog) {
        QTest::keyClicks(w->SearchEdit, QStringLiteral("zz"));
        QTest::keyClick(w->OffsetEdit->lineEdit(), Qt::Key_Up);
        QTest::mouseClick(w->ExitBtn, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->engine().searchRunning());
        EXPECT_EQ(w->SearchEdit->text().toStdString(), "needle");
        EXPECT_EQ(w->OffsetEdit->lineEdit()->text().toStdString(), "1000");
    }));
    EXPECT_EQ(w->engine().state().RegionOffset, 30'000);
    QTest::keyClicks(w->SearchEdit, QStringLiteral("z"));
    EXPECT_EQ(w->SearchEdit->text().toStdString(), "needlez") << "input is taken again";
}

TEST_F(SearchWindow, AChangeOfTheFileDuringASearchIsAppliedAfterIt) {
    EXPECT_TRUE(search(QStringLiteral("needle"), [&](ProgressDialog&) {
        QFile file(m_dir.filePath(QStringLiteral("source")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(letters(1000));
        file.close();
        // Long enough for the watcher to notice and call back, which must wait.
        QTest::qWait(3 * SourceWatcher::IntervalMs);
        EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("50000"));
        EXPECT_TRUE(w->engine().searchRunning());
    }));
    EXPECT_EQ(w->engine().state().RegionOffset, 30'000);
    QTRY_COMPARE(w->FileSizeEdit->text(), QStringLiteral("51000"));
}

TEST_F(SearchWindow, ClosingTheWindowDuringASearchStopsTheSearchFirst) {
    EXPECT_TRUE(search(QStringLiteral("needle"), [&](ProgressDialog&) {
        w->close();
        // Still open: the search's worker holds the work buffer.
        EXPECT_TRUE(w->isVisible());
    }));
    QTRY_VERIFY(!w->isVisible());
    EXPECT_EQ(w->engine().state().WorkBuffer, nullptr);
    EXPECT_FALSE(w->engine().state().FileOpened);
}

// No thread can be started while a search is asked for (the user's processes are at their limit).
class SearchWithoutThreads : public test::WindowFixture {};

TEST_F(SearchWithoutThreads, SearchIsGivenUpWithAReasonAndTheWindowStillClosesAndSaves) {
    // The process limit binds only an ordinary user.
    if (!test::runAsOrdinaryUser()) {
        return;
    }
    QByteArray bytes = letters(50'000);
    bytes.replace(30'000, 6, "needle");
    const QString path = writeFile(QStringLiteral("source"), bytes);
    const auto w = makeWindow();
    w->show();
    w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
    w->SearchEdit->setText(QStringLiteral("needle"));

    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NPROC, &limit), 0);
    rlimit none = limit;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &none), 0);
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &limit), 0);

    // Nothing changes, as with a cancel, and the box says why.
    EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_EQ(w->engine().state().RegionOffset, 0);
    EXPECT_FALSE(w->engine().searchRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The window system's close, as the title bar's button sends it.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->engine().state().WorkBuffer, nullptr);
    QSettings stored(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("TForm1/OffsetEdit_Value")).toString(),
              QStringLiteral("0"));
}

}  // namespace
}  // namespace tarvel
