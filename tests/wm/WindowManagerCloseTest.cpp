// The window manager's close (the title bar's button, as openbox sends it) during a long search:
// the search is cancelled, then the window closes as always, saving its settings.
#include "FormStorage.h"
#include "GatedSearchSource.h"
#include "ProgressDialog.h"
#include "SpinEdit.h"
#include "WindowManagerFixture.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace tarvel {
namespace {

using test::WindowManager;

// Runs `action` when a close event reaches the object it watches.
class CloseWatcher : public QObject {
public:
    explicit CloseWatcher(std::function<void()> action) : m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            m_action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

// The title bar's close button pressed during a long search, before its progress window shows and
// while it shows: the search is cancelled, then the window closes as always, saving its settings.
TEST_F(WindowManager, ClosingDuringASearchCancelsItThenClosesAndSaves) {
    using std::chrono::milliseconds;
    QByteArray bytes = letters(50'000);
    bytes.replace(30'000, 6, "needle");
    const QString path = writeFile(QStringLiteral("source"), bytes);
    const struct {
        const char* when;
        milliseconds progressDelay;
        bool closeOnceShown;
    } rows[] = {
        {"before the progress window shows", milliseconds(1000), false},
        {"while the progress window shows", milliseconds(0), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.when);
        QFile::remove(FormStorage::fileName());
        TForm1Hooks hooks = recordingHooks();
        hooks.searchProgressDelay = row.progressDelay;
        const auto w = std::make_unique<TForm1>(hooks);
        showManaged(*w);
        test::Gate gate;
        w->engine().setSearchSourceFactory(
            [&gate](int handle) { return std::make_unique<test::GatedSource>(handle, gate); });
        w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
        w->engine().offsetEdit().setValue(1000);
        w->SearchEdit->setText(QStringLiteral("needle"));

        // The search's reads go on once the close has reached the window, or, should it never
        // arrive, after a while.
        QObject reads;
        CloseWatcher closes([&] { QTimer::singleShot(0, &reads, [&gate] { gate.open(); }); });
        w->installEventFilter(&closes);
        QTimer::singleShot(row.progressDelay + milliseconds(5000), &reads,
                           [&gate] { gate.open(); });
        bool closeSent = false;
        bool progressShown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const auto* dialog = w->findChild<ProgressDialog*>();
            progressShown = progressShown || (dialog != nullptr && dialog->isVisible());
            if (!closeSent && (!row.closeOnceShown || (dialog != nullptr && dialog->isVisible()))) {
                closeSent = true;
                requestClose(*w);
            }
        });
        poll.start(5);
        QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
        poll.stop();
        EXPECT_TRUE(closeSent);
        // A close that came before the progress window was due leaves it unshown.
        EXPECT_EQ(progressShown, row.closeOnceShown);

        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 5000)) << "closed";
        EXPECT_EQ(w->engine().state().RegionOffset, 1000) << "the search changed nothing";
        EXPECT_EQ(w->OffsetEdit->lineEdit()->text().toStdString(), "1000");
        EXPECT_EQ(w->engine().state().WorkBuffer, nullptr);
        EXPECT_FALSE(w->engine().searchRunning());
        QSettings stored(FormStorage::fileName(), QSettings::IniFormat);
        EXPECT_EQ(stored.value(QStringLiteral("TForm1/OffsetEdit_Value")).toString().toStdString(),
                  "1000");
        EXPECT_EQ(stored.value(QStringLiteral("TForm1/FileName_FileName")).toString(), path);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        w->removeEventFilter(&closes);
    }
}

}  // namespace
}  // namespace tarvel
