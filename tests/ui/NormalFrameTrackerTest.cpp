// The normal place that a window closed maximised stores, from the orders in which openbox was
// seen to report the steps of a maximise, and for a window that came up maximised, the place it
// was sent to.
#include "NormalFrameTracker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvel {
namespace {

constexpr QSize Designed(792, 543);
constexpr QSize Screen(1280, 1005);

// What the window reports in one move, resize or state change.
struct Report {
    bool normalState;
    QRect frame;
    QRect client;
};

// A frame with a one-pixel border, a title bar and a handle at the bottom; maximised, openbox
// puts the border off the screen.
Report frameAt(bool normalState, int x, int y, QSize client) {
    return {normalState, QRect(QPoint(x, y), client + QSize(2, 25)),
            QRect(QPoint(x + 1, y + 20), client)};
}
Report normalAt(int x, int y) {
    return frameAt(true, x, y, Designed);
}
const QRect MaximisedFrame = frameAt(false, -1, -1, Screen).frame;
// Before the window manager has framed the window its frame's size is a guess.
const QRect PlacedAt100x80(100, 80, 792, 560);

struct Case {
    std::string name;
    // Where the window was sent before it was shown, if anywhere.
    std::optional<QRect> placed;
    std::vector<Report> reports;
    // Where the frame is when the normal place is asked for, if maximised.
    std::optional<QRect> maximisedNow;
    QRect expected;
};

TEST(NormalFrameTracker, GivesTheNormalPlaceWhateverOrderTheWindowManagerReportsIn) {
    const Case cases[] = {
        {"the state first, then the size at the old place, then the maximised place",
         std::nullopt,
         {normalAt(211, 99), normalAt(300, 200), frameAt(false, 300, 200, Designed),
          frameAt(false, 300, 200, Screen), frameAt(false, -1, -1, Screen)},
         MaximisedFrame,
         normalAt(300, 200).frame},
        {"the move to the maximised place first, at the designed size, then the size and state",
         std::nullopt,
         {normalAt(211, 99), normalAt(300, 200), normalAt(-1, -1), frameAt(true, -1, -1, Screen),
          frameAt(false, -1, -1, Screen)},
         MaximisedFrame,
         normalAt(300, 200).frame},
        {"a size other than the designed one is passing, not a place",
         std::nullopt,
         {normalAt(300, 200), frameAt(true, 50, 60, QSize(1000, 700)), normalAt(50, 60)},
         std::nullopt,
         normalAt(50, 60).frame},
        {"a frame not yet drawn by the window manager",
         std::nullopt,
         {normalAt(300, 200), {true, QRect(10, 10, 792, 543), QRect(10, 10, 792, 543)}},
         std::nullopt,
         normalAt(300, 200).frame},
        {"minimised from the normal state, where the frame stays",
         std::nullopt,
         {normalAt(211, 99), normalAt(300, 200), frameAt(false, 300, 200, Designed)},
         std::nullopt,
         normalAt(300, 200).frame},
        {"restored after a maximise and moved",
         std::nullopt,
         {normalAt(300, 200), normalAt(-1, -1), frameAt(false, -1, -1, Screen), normalAt(300, 200),
          normalAt(400, 100)},
         std::nullopt,
         normalAt(400, 100).frame},
        {"never framed in the normal state",
         std::nullopt,
         {frameAt(false, -1, -1, Screen)},
         MaximisedFrame,
         QRect()},
        {"placed and shown maximised at once",
         PlacedAt100x80,
         {frameAt(false, 100, 80, Screen), frameAt(false, -1, -1, Screen)},
         MaximisedFrame,
         PlacedAt100x80},
        {"placed, then the move to the maximised place first",
         PlacedAt100x80,
         {normalAt(-1, -1), frameAt(true, -1, -1, Screen), frameAt(false, -1, -1, Screen)},
         MaximisedFrame,
         PlacedAt100x80},
        {"placed at the maximised place and seen there in the normal state",
         QRect(-1, -1, 792, 560),
         {normalAt(-1, -1), frameAt(false, -1, -1, Screen)},
         MaximisedFrame,
         normalAt(-1, -1).frame},
        {"placed, shown and moved",
         PlacedAt100x80,
         {normalAt(100, 80), normalAt(300, 200)},
         std::nullopt,
         normalAt(300, 200).frame},
        {"placed and minimised before it was ever shown normal",
         PlacedAt100x80,
         {frameAt(false, 100, 80, Designed)},
         std::nullopt,
         PlacedAt100x80},
    };
    for (const Case& c : cases) {
        NormalFrameTracker tracker(Designed);
        if (c.placed) {
            tracker.place(*c.placed);
        }
        for (const Report& r : c.reports) {
            tracker.observe(r.normalState, r.frame, r.client);
        }
        EXPECT_EQ(tracker.normalFrame(c.maximisedNow), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tarvel
