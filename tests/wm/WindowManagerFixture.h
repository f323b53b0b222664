#pragma once

// What the window-manager tests share: the X11 connection to the screen openbox manages, requests
// sent to openbox as a pager or the user's clicks would send them, and the stored placement.
#include "FormStorage.h"
#include "WindowFixture.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QSize>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tarvel::test {

inline constexpr QSize Designed(792, 543);

class WindowManager : public WindowFixture {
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

}  // namespace tarvel::test
