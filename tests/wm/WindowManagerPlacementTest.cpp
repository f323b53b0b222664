// The window under a real window manager (openbox on Xvfb): maximising is offered and works, the
// normal window keeps its designed size whatever resizes it, a maximised window reopens maximised
// and keeps its normal place, and a place off every screen is brought back onto it.
#include "FormStorage.h"
#include "RegionView.h"
#include "WindowManagerFixture.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <algorithm>
#include <string>

namespace tarvel {
namespace {

using test::Designed;
using test::WindowManager;

// Counts the sizes other than the designed one that the window went through.
class ResizeCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize &&
            static_cast<QResizeEvent*>(event)->size() != Designed) {
            ++count;
        }
        return false;
    }
};

TEST_F(WindowManager, MaximisingIsOfferedAndTheNormalWindowKeepsItsSize) {
    const auto w = makeWindow();
    ResizeCounter resizes;
    w->installEventFilter(&resizes);
    showManaged(*w);
    const auto allowed =
        atoms(static_cast<xcb_window_t>(w->winId()), "_NET_WM_ALLOWED_ACTIONS", XCB_ATOM_ATOM);
    for (const char* action : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), atom(action)), allowed.end()) << action;
    }

    requestSize(*w, QSize(1000, 700));
    EXPECT_TRUE(settles([&] { return resizes.count > 0 && serverSize(*w) == Designed; }))
        << "resized by the window manager, then back to the designed size";
    EXPECT_EQ(w->size(), Designed);

    requestMaximised(*w, true);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    ASSERT_TRUE(settles([&] {
        return w->isMaximized() && serverSize(*w).width() > Designed.width() &&
               serverSize(*w).height() > Designed.height();
    })) << "maximised to fit "
        << screen.width() << "x" << screen.height();
    const QSize maximised = w->size();
    EXPECT_EQ(w->StatusBar1->geometry(), QRect(0, maximised.height() - 19, maximised.width(), 19));
    EXPECT_EQ(w->Memo1->geometry(), QRect(8, 56, 649, 465)) << "components keep their places";
    EXPECT_EQ(w->SearchBtn->geometry(), QRect(664, 256, 121, 25));

    requestMaximised(*w, false);
    EXPECT_TRUE(settles([&] { return !w->isMaximized() && serverSize(*w) == Designed; }));
    EXPECT_EQ(w->StatusBar1->geometry(), QRect(0, 524, 792, 19));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WindowManager, AWindowClosedMaximisedReopensMaximised) {
    {
        const auto w = makeWindow();
        showManaged(*w);
        w->move(300, 200);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->pos() == QPoint(300, 200); }, 5000));
        requestMaximised(*w, true);
        ASSERT_TRUE(settles([&] { return w->isMaximized() && w->width() > Designed.width(); }));
        w->close();
    }
    QSettings stored(FormStorage::fileName(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("TForm1/ShowCmd")).toString(), QStringLiteral("3"));
    EXPECT_TRUE(stored.value(QStringLiteral("TForm1/NormPos")).toString().startsWith("300,200,"))
        << "the normal place, not the maximised one: "
        << stored.value(QStringLiteral("TForm1/NormPos")).toString().toStdString();

    const auto w = makeWindow();
    showManaged(*w);
    EXPECT_TRUE(
        settles([&] { return w->isMaximized() && serverSize(*w).width() > Designed.width(); }));
    requestMaximised(*w, false);
    EXPECT_TRUE(settles([&] { return !w->isMaximized() && serverSize(*w) == Designed; }));
    EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(300, 200)) << "back at its normal place";
}

// A window that comes up maximised and is closed so stores the normal place it came from, exactly,
// however many runs go by.
TEST_F(WindowManager, AWindowClosedMaximisedKeepsItsNormalPlaceRunAfterRun) {
    const std::string normal = placeText(normalFrameClosedAt(QPoint(100, 80)));
    storePlacement("3", normal);
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        {
            const auto w = makeWindow();
            showMaximised(*w);
            w->close();
        }
        EXPECT_EQ(storedValue("ShowCmd"), "3");
        EXPECT_EQ(storedValue("NormPos"), normal);
    }
}

// Restoring a window that came up maximised brings it back to its stored normal place every
// time: openbox on its own sometimes sends it to the corner of the screen.
TEST_F(WindowManager, AWindowStartedMaximisedIsRestoredToItsStoredPlace) {
    const std::string normal = placeText(normalFrameClosedAt(QPoint(100, 80)));
    int wrong = 0;
    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE(run);
        storePlacement("3", normal);
        const auto w = makeWindow();
        showMaximised(*w);
        requestMaximised(*w, false);
        ASSERT_TRUE(settles([&] { return !w->isMaximized() && serverSize(*w) == Designed; }));
        if (placeText(w->frameGeometry()) != normal) {
            ++wrong;
            ADD_FAILURE() << "restored to " << placeText(w->frameGeometry());
        }
        w->close();
        EXPECT_EQ(storedValue("NormPos"), normal);
    }
    EXPECT_EQ(wrong, 0) << "of 10 runs";
}

// A stored place that would leave the title bar off every screen brings the whole frame, not only
// its client area, onto the primary screen's work area, and that place is what is stored next.
TEST_F(WindowManager, APlaceOffEveryScreenBringsTheWholeFrameOntoTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal = normalFrameClosedAt(QPoint(100, 80));
    for (const QPoint far :
         {QPoint(5000, 5000), QPoint(-5000, -5000), QPoint(5000, -5000), QPoint(100, 5000)}) {
        const std::string offScreen = placeText(normal.translated(far - normal.topLeft()));
        SCOPED_TRACE(offScreen);
        storePlacement("1", offScreen);
        const auto w = makeWindow();
        showManaged(*w);
        EXPECT_TRUE(settles([&] { return serverSize(*w) == Designed; }));
        const QRect frame = w->frameGeometry();
        EXPECT_TRUE(area.contains(frame))
            << placeText(frame) << " on " << area.width() << "x" << area.height();
        w->close();
        EXPECT_EQ(storedValue("NormPos"), placeText(frame));
    }
}

}  // namespace
}  // namespace tarvel
