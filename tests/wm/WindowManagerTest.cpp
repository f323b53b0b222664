// The window under a real window manager (openbox on Xvfb): maximising is offered and works, the
// normal window keeps its designed size whatever resizes it, and a maximised window reopens
// maximised. Requests go to the window manager as a pager or the user's clicks would send them.
#include "FormStorage.h"
#include "GatedSearchSource.h"
#include "ProgressDialog.h"
#include "RegionView.h"
#include "SpinEdit.h"
#include "WindowFixture.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tarvel {
namespace {

constexpr QSize Designed(792, 543);

class WindowManager : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr) << "the tests need Qt's X11 platform (QT_QPA_PLATFORM=xcb)";
        m_connection = x11->connection();
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // openbox announces itself on the root window once it manages the screen.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !atoms(m_root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty(); },
            10000))
            << "no window manager is running";
    }

    xcb_atom_t atom(const char* name) const {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    }

    // A property holding 32-bit values (atoms, window ids).
    std::vector<std::uint32_t> atoms(xcb_window_t window, const char* property,
                                     xcb_atom_t type) const {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(property), type, 0, 64),
            nullptr);
        std::vector<std::uint32_t> values;
        if (reply != nullptr && reply->format == 32) {
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    // The client window's size as the X server has it.
    QSize serverSize(const QWidget& window) const {
        xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, static_cast<xcb_window_t>(window.winId())),
            nullptr);
        const QSize size = reply ? QSize(reply->width, reply->height) : QSize();
        std::free(reply);
        return size;
    }

    // Asks the window manager to maximise the window or to give it back its normal state, as a
    // click on the caption bar's button does.
    void requestMaximised(const QWidget& window, bool maximised) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window.winId());
        event.type = atom("_NET_WM_STATE");
        event.data.data32[0] = maximised ? 1 : 0;  // add or remove
        event.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
        event.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
        event.data.data32[3] = 2;  // from the user, through a pager
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    // Asks the window manager to close the window, as the title bar's close button or Alt+F4 does:
    // openbox then sends the window WM_DELETE_WINDOW.
    void requestClose(const QWidget& window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window.winId());
        event.type = atom("_NET_CLOSE_WINDOW");
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = 2;  // from the user, through a pager
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    // Asks for another size from outside the program, as dragging the frame's edge does.
    void requestSize(const QWidget& window, QSize size) {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(size.width()),
                                        static_cast<std::uint32_t>(size.height())};
        xcb_configure_window(m_connection, static_cast<xcb_window_t>(window.winId()),
                             XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(m_connection);
    }

    // Shows the window and waits until the window manager has framed it.
    void showManaged(QWidget& window) {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return !atoms(static_cast<xcb_window_t>(window.winId()), "_NET_FRAME_EXTENTS",
                              XCB_ATOM_CARDINAL)
                            .empty();
            },
            5000));
    }

    // Waits for `done`, then a little longer, so a size that would come back late shows itself.
    static bool settles(const std::function<bool()>& done) {
        if (!QTest::qWaitFor(done, 5000)) {
            return false;
        }
        QTest::qWait(300);
        return done();
    }

    // The stored placement value `name`, as text.
    static std::string storedValue(const char* name) {
        const QSettings stored(FormStorage::fileName(), QSettings::IniFormat);
        return stored.value(QStringLiteral("TForm1/") + QLatin1String(name))
            .toString()
            .toStdString();
    }

    // Leaves the placement values as a user or an earlier run may have left them.
    static void storePlacement(const char* showCmd, const std::string& normPos) {
        QSettings stored(FormStorage::fileName(), QSettings::IniFormat);
        stored.clear();
        stored.beginGroup(QStringLiteral("TForm1"));
        stored.setValue(QStringLiteral("ShowCmd"), QLatin1String(showCmd));
        stored.setValue(
            QStringLiteral("PixelsPerInch"),
            QString::number(qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch())));
        stored.setValue(QStringLiteral("NormPos"), QString::fromStdString(normPos));
    }

    // The frame, as this window manager draws it, of a window closed at `topLeft` in the normal
    // state; its place is stored.
    QRect normalFrameClosedAt(QPoint topLeft) {
        const auto w = makeWindow();
        showManaged(*w);
        w->move(topLeft);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry().topLeft() == topLeft; }, 5000));
        const QRect frame = w->frameGeometry();
        w->close();
        EXPECT_EQ(storedValue("NormPos"), placeText(frame));
        return frame;
    }

    // A frame as the store writes it.
    static std::string placeText(const QRect& frame) {
        return std::to_string(frame.left()) + "," + std::to_string(frame.top()) + "," +
               std::to_string(frame.right() + 1) + "," + std::to_string(frame.bottom() + 1);
    }

    // Shows a window that comes up maximised and waits until it is.
    void showMaximised(QWidget& window) {
        showManaged(window);
        EXPECT_TRUE(settles(
            [&] { return window.isMaximized() && serverSize(window).width() > Designed.width(); }));
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};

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
