// The normal place that a window closed maximised stores, from the orders in which openbox was
// seen to report the steps of a maximise.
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

struct Case {
    std::string name;
    std::vector<Report> reports;
    // Where the frame is when the normal place is asked for, if maximised.
    std::optional<QRect> maximisedNow;
    QRect expected;
};

TEST(NormalFrameTracker, GivesTheNormalPlaceWhateverOrderTheWindowManagerReportsIn) {
    const Case cases[] = {
        {"the state first, then the size at the old place, then the maximised place",
         {normalAt(211, 99), normalAt(300, 200), frameAt(false, 300, 200, Designed),
          frameAt(false, 300, 200, Screen), frameAt(false, -1, -1, Screen)},
         MaximisedFrame,
         normalAt(300, 200).frame},
        {"the move to the maximised place first, at the designed size, then the size and state",
         {normalAt(211, 99), normalAt(300, 200), normalAt(-1, -1), frameAt(true, -1, -1, Screen),
          frameAt(false, -1, -1, Screen)},
         MaximisedFrame,
         normalAt(300, 200).frame},
        {"a size other than the designed one is passing, not a place",
         {normalAt(300, 200), frameAt(true, 50, 60, QSize(1000, 700)), normalAt(50, 60)},
         std::nullopt,
         normalAt(50, 60).frame},
        {"a frame not yet drawn by the window manager",
         {normalAt(300, 200), {true, QRect(10, 10, 792, 543), QRect(10, 10, 792, 543)}},
         std::nullopt,
         normalAt(300, 200).frame},
        {"minimised from the normal state, where the frame stays",
         {normalAt(211, 99), normalAt(300, 200), frameAt(false, 300, 200, Designed)},
         std::nullopt,
         normalAt(300, 200).frame},
        {"restored after a maximise and moved",
         {normalAt(300, 200), normalAt(-1, -1), frameAt(false, -1, -1, Screen), normalAt(300, 200),
          normalAt(400, 100)},
         std::nullopt,
         normalAt(400, 100).frame},
        {"never framed in the normal state",
         {frameAt(false, -1, -1, Screen)},
         MaximisedFrame,
         QRect()},
    };
    for (const Case& c : cases) {
        NormalFrameTracker tracker(Designed);
        for (const Report& r : c.reports) {
            tracker.observe(r.normalState, r.frame, r.client);
        }
        EXPECT_EQ(tracker.normalFrame(c.maximisedNow), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tarvel
