// The status bar's texts: a search's text that stays until the region's offset changes, the
// reasons that take its place, the notice that the file's name is gone, and the mode's part.
#include "RecordingWindow.h"
#include "engine/StatusLine.h"
#include "engine/UserMessages.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using Text = LabelPort::Text;

// Each row runs its steps on a fresh StatusLine and compares the window's whole log, so a missing,
// extra or reordered write fails the row as much as a wrong text does.
TEST(StatusLine, ASearchsTextStaysUntilTheOffsetChangesAndGivesWayToTheRestingText) {
    const std::string& Gone = messages::FileGone;
    const struct {
        const char* what;
        std::function<void(StatusLine&)> steps;
        // Every write of the left part, in order.
        std::vector<std::string> writes;
    } rows[] = {
        {"a text stays while the region starts where it was made",
         [](StatusLine& s) {
             s.showSearchText("3 found", 100);
             s.regionAt(100);
         },
         {"StatusBar1=3 found"}},
        {"and leaves once it starts elsewhere",
         [](StatusLine& s) {
             // Leaving offset 100 drops the text for good: coming back to 100 writes nothing, so
             // the log ends with the empty text.
             s.showSearchText("3 found", 100);
             s.regionAt(200);
             s.regionAt(100);
         },
         {"StatusBar1=3 found", "StatusBar1="}},
        {"a reason shown over it stays when it leaves",
         [](StatusLine& s) {
             // The last two calls may add one empty write between them, so the reason is cleared
             // once and "3 found" never returns.
             s.showSearchText("3 found", 100);
             s.show("could not save");
             s.regionAt(200);
             s.showResting();
         },
         {"StatusBar1=3 found", "StatusBar1=could not save", "StatusBar1="}},
        {"a gone file's notice comes back after it",
         [](StatusLine& s) {
             // While the source is gone, its notice is the resting text, so the move to 200 brings
             // back the notice and not an empty text.
             s.setSourceGone(true);
             s.showSearchText("3 found", 100);
             s.regionAt(200);
         },
         {"StatusBar1=" + Gone, "StatusBar1=3 found", "StatusBar1=" + Gone}},
        {"another file drops it unshown",
         [](StatusLine& s) {
             s.showSearchText("3 found", 100);
             s.forgetSearchText();
             s.show("");
             s.showResting();
         },
         {"StatusBar1=3 found", "StatusBar1="}},
        {"each text is written once",
         [](StatusLine& s) {
             // The repeated "x" adds no write. setSourceGone(false) still puts the empty resting
             // text over "x", and the mode goes to a label of its own.
             s.show("x");
             s.show("x");
             s.setSourceGone(false);
             s.showSearchMode("Hex");
             s.showSearchMode("Hex");
         },
         {"StatusBar1=x", "StatusBar1=", "SearchModeLabel=Hex"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        test::RecordingWindow window;
        StatusLine status(window);
        row.steps(status);
        EXPECT_EQ(window.log, row.writes);
    }
}

}  // namespace
}  // namespace tarvel
