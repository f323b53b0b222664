// The one notice of what changed: gathered while handlers run, nested or not, and told once as
// the outermost ends, with the flags of every change the action made.
#include "EngineFixture.h"
#include "engine/ChangeNotice.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvel {
namespace {

// Keeps every notice as an element of its own, so a test can tell one notice with two flags from
// two notices. The notice is stored before onChange runs, so the callback already finds it in the
// list. Since changed is noexcept, an exception leaving onChange would end the program.
class HeardChanges : public ChangeListener {
public:
    void changed(Changes what) noexcept override {
        heard.push_back(what);
        if (onChange) {
            onChange();
        }
    }
    std::vector<Changes> heard;
    std::function<void()> onChange;
};

using Heard = std::vector<Changes>;

TEST(ChangeNotice, IsHeldWhileAnyHoldLivesAndToldOnceWithEveryFlag) {
    ChangeNotice notice;
    HeardChanges listener;
    notice.addListener(listener);
    notice.note(Change::Caret);
    EXPECT_EQ(listener.heard, Heard{Change::Caret}) << "told at once when nothing holds it";
    listener.heard.clear();
    {
        // Region and File are noted at different depths, and Region twice. The end of the inner
        // hold tells nothing because the outer one still lives; the end of the outer one gives a
        // single notice in which the repeated Region is just one flag.
        const ChangeNotice::Hold outer(notice);
        notice.note(Change::Region);
        {
            const ChangeNotice::Hold inner(notice);
            notice.note(Change::File);
        }
        EXPECT_TRUE(listener.heard.empty());
        notice.note(Change::Region);
    }
    EXPECT_EQ(listener.heard, Heard{Changes(Change::Region) | Change::File});
    listener.heard.clear();
    { const ChangeNotice::Hold quiet(notice); }
    EXPECT_TRUE(listener.heard.empty()) << "an action that changed nothing tells nothing";
}

TEST(ChangeNotice, AListenerRemovedWhileOthersHearIsNotToldAgain) {
    ChangeNotice notice;
    HeardChanges first;
    HeardChanges second;
    notice.addListener(first);
    notice.addListener(second);
    // The removal happens while note is still going through its listeners, and second, added
    // later, has not been told yet. It must be passed over in that same round.
    first.onChange = [&] { notice.removeListener(second); };
    notice.note(Change::Search);
    EXPECT_EQ(first.heard, Heard{Change::Search});
    EXPECT_TRUE(second.heard.empty());
}

class EngineChangeTest : public test::EngineFixture {
protected:
    EngineChangeTest() { engine.addChangeListener(listener); }
    // The listener is a member of this class and so is destroyed before the engine of the base
    // fixture. Removing it here keeps the engine from holding a reference to a dead listener while
    // it is torn down.
    ~EngineChangeTest() override { engine.removeChangeListener(listener); }
    HeardChanges listener;
};

// The rows are one session and their order matters: each runs on the state the earlier ones left.
// An empty list means the action must tell nothing.
TEST_F(EngineChangeTest, EachActionIsToldOnceWithWhatItChanged) {
    const Changes RegionAndFile = Changes(Change::Region) | Change::File;
    const Changes Found = Changes(Change::Region) | Change::Search;
    // Filled by the "open" row and read by the "grown file" row, both through a reference capture.
    std::string path;
    const struct {
        const char* action;
        std::function<void()> run;
        Heard heard;
    } rows[] = {
        {"open", [&] { path = openPatternFile("source", 5000); }, {RegionAndFile}},
        {"offset", [&] { offsetEdit().userEdit("4500"); }, {Change::Region}},
        {"size", [&] { sizeEdit().userEdit("10"); }, {Change::Region}},
        {"caret", [&] { engine.caretMoved(3, 1); }, {Change::Caret}},
        {"mode",
         [&] {
             // The queries of the next rows run in this mode.
             engine.setSearchOptions({SearchMode::Hex, true});
         },
         {Change::Search}},
        {"found", [&] { engine.findPrevious(SearchQuery{U"01"}); }, {Found}},
        {"count", [&] { engine.countOccurrencesOf(SearchQuery{U"01"}); }, {Change::Search}},
        {"not found", [&] { engine.SearchBtnClick(SearchQuery{U"00"}); }, {Change::Search}},
        {"unchanged file", [&] { engine.FollowSource(); }, {}},
        {"grown file",
         [&] {
             // Appending takes the file from 5000 to 5004 bytes without touching what is there.
             // The row before made the same FollowSource call on an unchanged file and heard
             // nothing, so the notice here comes from the growth.
             const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
             // A failed ASSERT leaves only this lambda; the loop still compares the notices and
             // goes on to the next row.
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::write(fd, "more", 4), 4);
             ::close(fd);
             engine.FollowSource();
         },
         {RegionAndFile}},
        {"name that opens nothing",
         [&] { engine.fileName().userEdit(dir.file("missing")); },
         {Change::File}},
        {"close", [&] { engine.closeSource(); }, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        // Drops what the earlier rows told, so that each comparison covers one action.
        listener.heard.clear();
        row.run();
        EXPECT_EQ(listener.heard, row.heard);
    }
}

}  // namespace
}  // namespace tarvel
