// The normal place that a window closed maximised stores, from the orders in which a window
// manager reports the steps of a maximise.
#include "NormalFrameTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvel {
namespace {

constexpr QSize kDesigned(792, 543);
constexpr QSize kScreen(1024, 749);

// What the window reports in one move, resize or state change.
struct Report {
    bool normalState;
    QRect frame;
    QRect client;
};

// A normal frame: a one-pixel border and a 19-pixel title bar.
Report normalAt(int x, int y) {
    return {true, QRect(x, y, 794, 564), QRect(x + 1, y + 20, 792, 543)};
}

// A maximised frame has no border: only the title bar, at the top left of the screen.
Report maximisedFrame(bool normalState, QSize client) {
    return {normalState, QRect(QPoint(0, 0), client + QSize(0, 19)), QRect(QPoint(0, 19), client)};
}

// The state has changed, the frame not yet.
Report maximisedStateIn(Report normal) {
    normal.normalState = false;
    return normal;
}

struct Case {
    std::string name;
    std::vector<Report> reports;
    QRect expected;
};

TEST(NormalFrameTracker, KeepsTheNormalPlaceWhateverOrderTheMaximiseIsReportedIn) {
    const Case cases[] = {
        {"the state first, then the maximised frame",
         {normalAt(300, 200), maximisedStateIn(normalAt(300, 200)), maximisedFrame(false, kScreen)},
         normalAt(300, 200).frame},
        {"the move to the maximised place first, with the designed size, then the size, then the "
         "state",
         {normalAt(300, 200), maximisedFrame(true, kDesigned), maximisedFrame(true, kScreen),
          maximisedFrame(false, kScreen)},
         normalAt(300, 200).frame},
        {"the move first, then the state, then the size",
         {normalAt(300, 200), maximisedFrame(true, kDesigned), maximisedFrame(false, kDesigned),
          maximisedFrame(false, kScreen)},
         normalAt(300, 200).frame},
        {"the user's own move to the top left, then a maximise",
         {normalAt(300, 200), normalAt(0, 0), maximisedFrame(false, kScreen)},
         normalAt(0, 0).frame},
        {"a size that is not the designed one is passing, not a place",
         {normalAt(300, 200),
          {true, QRect(50, 60, 1002, 721), QRect(51, 80, 1000, 700)},
          normalAt(50, 60)},
         normalAt(50, 60).frame},
        {"a frame not yet drawn by the window manager",
         {normalAt(300, 200), {true, QRect(10, 10, 792, 543), QRect(10, 10, 792, 543)}},
         normalAt(300, 200).frame},
        {"maximised at once: no normal place seen",
         {maximisedFrame(true, kDesigned), maximisedFrame(false, kScreen)},
         QRect()},
        {"restored after a maximise",
         {normalAt(300, 200), maximisedFrame(false, kScreen), normalAt(300, 200),
          normalAt(400, 100)},
         normalAt(400, 100).frame},
    };
    for (const Case& c : cases) {
        NormalFrameTracker tracker(kDesigned);
        for (const Report& r : c.reports) {
            tracker.observe(r.normalState, r.frame, r.client);
        }
        EXPECT_EQ(tracker.normalFrame(), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tarvel
