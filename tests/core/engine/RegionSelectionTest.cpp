// The offset and size fields: how each keeps the other inside the file, in which order the
// handlers' effects happen and how often the view is refreshed.
#include "EngineFixture.h"
#include "engine/CheckedMath.h"

#include <functional>

namespace tarvel {
namespace {

using Effects = std::vector<std::string>;

// Drives the two fields through a whole engine and reads back the text, the region, the view and
// the log. A field runs its handler only when its text changes, and a handler may write the other
// field or its own, so one edit can run several handlers, one inside another. The refresh counts
// below are the trace of that nesting.
class RegionSelection : public test::EngineFixture {};

// One row of the cascade table: a file, the fields before the action, the action, and the
// effects in their order with the region that results.
struct CascadeCase {
    // The text and the value of the offset are held apart because "00" and "0" are the same offset
    // but different texts, and it is the text that decides whether a handler runs.
    const char* name;
    std::int64_t fileSize;
    const char* offsetBefore;       // typed
    const char* sizeBefore;         // typed
    std::int64_t regionSizeBefore;  // set directly, as a search that shortened it leaves it
    std::function<void(RegionEngine&)> action;
    Effects effects;
    const char* offsetTextAfter;
    std::int64_t offsetAfter;
    std::int64_t sizeAfter;
    const char* sizeTextAfter;
    // Once an offset handler has run, this is the file's size less the resulting offset, as 5000 -
    // 1000 = 4000.
    std::int64_t sizeMaxAfter;
};

TEST_F(RegionSelection, CascadeTable) {
    // Gives the action that types `text`. The closure keeps only the pointer, so the text must
    // outlive the row, as a string literal does.
    const auto typeOffset = [](const char* text) {
        return [text](RegionEngine& e) { e.offsetEdit().userEdit(text); };
    };
    // The offset's limit is the file's size less RegionSize. An offset past it is written back,
    // which runs the handler again inside the first run; both runs then set the label and refresh.
    // So 4500 against 5000 - 1000 = 4000 logs 4000 twice. The size field's new upper bound can
    // shorten the size first: for 100 in a file of 500, the inner run cuts 1000 to 500 and
    // refreshes, then each of the two runs refreshes at offset 0, three in all.
    const CascadeCase rows[] = {
        {"offset within the file, size fits",
         5000,
         "0",
         "1000",
         1000,
         typeOffset("1000"),
         {"OffsetLabel=(Hex : 000003E8)", "refresh"},
         "1000",
         1000,
         1000,
         "1000",
         4000},
        {"offset within the file, size field above the rest",
         5000,
         "0",
         "3000",
         1000,
         typeOffset("3000"),
         {"SizeLabel=(Hex : 000007D0)", "refresh", "OffsetLabel=(Hex : 00000BB8)", "refresh"},
         "3000",
         3000,
         2000,
         "2000",
         2000},
        {"offset past the last region",
         5000,
         "0",
         "1000",
         1000,
         typeOffset("4500"),
         {"OffsetLabel=(Hex : 00000FA0)", "refresh", "OffsetLabel=(Hex : 00000FA0)", "refresh"},
         "4000",
         4000,
         1000,
         "1000",
         1000},
        {"offset above 0 in a file shorter than the region",
         500,
         "0",
         "1000",
         1000,
         typeOffset("100"),
         {"SizeLabel=(Hex : 000001F4)", "refresh", "OffsetLabel=(Hex : 00000000)", "refresh",
          "OffsetLabel=(Hex : 00000000)", "refresh"},
         "0",
         0,
         500,
         "500",
         500},
        // "00" and an empty field read as 0, which lies past the limit of -500: the field is
        // written "0", which changes its text and runs the handler once more.
        {"offset typed as 00 in a file shorter than the region",
         500,
         "0",
         "1000",
         1000,
         typeOffset("00"),
         {"SizeLabel=(Hex : 000001F4)", "refresh", "OffsetLabel=(Hex : 00000000)", "refresh",
          "OffsetLabel=(Hex : 00000000)", "refresh"},
         "0",
         0,
         500,
         "500",
         500},
        {"offset field emptied in a file shorter than the region",
         500,
         "0",
         "1000",
         1000,
         typeOffset(""),
         {"SizeLabel=(Hex : 000001F4)", "refresh", "OffsetLabel=(Hex : 00000000)", "refresh",
          "OffsetLabel=(Hex : 00000000)", "refresh"},
         "0",
         0,
         500,
         "500",
         500},
        // The region became longer than the file while the user typed the size; the offset's
        // text then changes from "00" to "0", which the pull-back leaves as it is.
        {"offset changed to 0 in a file shorter than the region",
         1500,
         "00",
         "2000",
         2000,
         typeOffset("0"),
         {"SizeLabel=(Hex : 000005DC)", "refresh", "OffsetLabel=(Hex : 00000000)", "refresh"},
         "0",
         0,
         1500,
         "1500",
         1500},
        {"size changed",
         5000,
         "0",
         "1000",
         1000,
         [](RegionEngine& e) { e.sizeEdit().userEdit("2000"); },
         {"SizeLabel=(Hex : 000007D0)", "refresh"},
         "0",
         0,
         2000,
         "2000",
         WorkBufferSize},
    };
    // Each row gets a new window and engine, so no bound or text is carried over from the row
    // before. The window is declared first because the engine works on it and must be destroyed
    // before it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::RecordingWindow w;
        RegionEngine e(w);
        e.adoptWorkBuffer(allocateWorkBuffer());
        e.fileName().userEdit(dir.write("cascade.bin", test::patternBytes(row.fileSize)));
        // The offset is typed before the size. With a size of 2000 already set in a file of 1500,
        // "00" would be pulled back to "0" at once, and the row that then types "0" would change
        // no text and run nothing.
        e.offsetEdit().userEdit(row.offsetBefore);
        e.sizeEdit().userEdit(row.sizeBefore);
        // Set after the size is typed, since typing sets RegionSize too. With 3000 left in it, the
        // second row's limit would be 2000 and its offset of 3000 would be pulled back instead of
        // shortening the size.
        e.state().RegionSize = row.regionSizeBefore;
        w.clearLog();

        row.action(e);

        // A refresh is counted by its "busy" entry, which keeps its place among the labels; the
        // log's other entries are dropped.
        Effects seen;
        for (const auto& entry : w.log) {
            if (entry == "busy") {
                seen.push_back("refresh");
            } else if (entry.find("Label=") != std::string::npos) {
                seen.push_back(entry);
            }
        }
        EXPECT_EQ(seen, row.effects);
        EXPECT_EQ(e.offsetEdit().text(), row.offsetTextAfter);
        EXPECT_EQ(e.state().RegionOffset, row.offsetAfter);
        EXPECT_EQ(e.state().RegionSize, row.sizeAfter);
        EXPECT_EQ(e.sizeEdit().text(), row.sizeTextAfter);
        EXPECT_EQ(e.sizeEdit().maxValue(), row.sizeMaxAfter);
        EXPECT_EQ(
            w.viewText,
            patternSlice(row.offsetAfter, std::min(row.sizeAfter, row.fileSize - row.offsetAfter)));
    }
}

// 4000 is the last offset at which 1000 bytes fit into 5000. The step goes past it, the pull-back
// runs the handler once inside the step's own run, and each run refreshes.
TEST_F(RegionSelection, StepUpAtTheUpperBoundPullsBackAndRefreshesTwice) {
    openPatternFile("a.bin", 5000);
    offsetEdit().setValue(4000);
    window.clearLog();
    offsetEdit().stepUp();
    EXPECT_EQ(offsetEdit().text(), "4000");
    EXPECT_EQ(state().RegionOffset, 4000);
    EXPECT_EQ(window.refreshes(), 2);
    EXPECT_EQ(window.viewText, patternSlice(4000, 1000));
}

TEST_F(RegionSelection, TypingAnOffsetRunsForEveryPrefixThenPullsBack) {
    openPatternFile("a.bin", 5000);
    std::vector<std::int64_t> offsetsSeen;
    // This takes the place of the field's handler, so it must call the engine's itself. The value
    // is noted before that call, which is why 9999 stands ahead of the 4000 that its pull-back
    // writes.
    offsetEdit().setOnChange([&] {
        offsetsSeen.push_back(offsetEdit().value());
        engine.OffsetEditChange();
    });
    window.clearLog();
    for (const char* text : {"9", "99", "999", "9999"}) {
        offsetEdit().userEdit(text);
    }
    EXPECT_EQ(offsetsSeen, (std::vector<std::int64_t>{9, 99, 999, 9999, 4000}));
    EXPECT_EQ(offsetEdit().text(), "4000");
    EXPECT_EQ(window.refreshes(), 5);
    EXPECT_EQ(window.viewText, patternSlice(4000, 1000));
}

// The offset of 4000 leaves 1000 bytes as the size field's upper bound, but typing does not apply
// it: the region takes 2000 as typed, and only leaving the field cuts it to 1000.
TEST_F(RegionSelection, TypingTheSizeIsUnlimitedUntilTheFieldIsLeft) {
    openPatternFile("a.bin", 5000);
    offsetEdit().setValue(4000);
    sizeEdit().userEdit("2000");
    EXPECT_EQ(state().RegionSize, 2000);
    EXPECT_EQ(window.text(LabelPort::Text::SizeLabel), "(Hex : 000007D0)");
    sizeEdit().leave();
    EXPECT_EQ(sizeEdit().text(), "1000");
    EXPECT_EQ(state().RegionSize, 1000);

    // A typed 0 is taken as well and empties the view; leaving the field raises it to the lower
    // bound of 1.
    sizeEdit().userEdit("0");
    EXPECT_EQ(state().RegionSize, 0);
    EXPECT_EQ(window.viewText, "");
    sizeEdit().leave();
    EXPECT_EQ(sizeEdit().text(), "1");
    EXPECT_EQ(window.viewText, patternSlice(4000, 1));

    // An emptied field is not filled in on leaving, and the region stays at the 1 byte it had.
    sizeEdit().userEdit("");
    EXPECT_EQ(state().RegionSize, 1);
    EXPECT_EQ(window.text(LabelPort::Text::SizeLabel), "(Hex : 00000001)");
    sizeEdit().leave();
    EXPECT_EQ(sizeEdit().text(), "");
}

TEST_F(RegionSelection, SizeAboveTheWorkBufferShowsAtMostTheBuffer) {
    openPatternFile("a.bin", 5000);
    sizeEdit().userEdit("20000000");
    EXPECT_EQ(state().RegionSize, 20000000);
    EXPECT_EQ(window.viewText, patternSlice(0, 5000));
}

// The region of 1000 is longer than the file, so the limit is -500 and any step is pulled back to
// 0. One refresh comes from the size cut to 500, one from the inner offset run and one from the
// outer.
TEST_F(RegionSelection, SteppingInAFileShorterThanTheRegionRefreshesThreeTimes) {
    openPatternFile("short.bin", 500);
    window.clearLog();
    offsetEdit().stepUp();
    EXPECT_EQ(offsetEdit().text(), "0");
    EXPECT_EQ(sizeEdit().text(), "500");
    EXPECT_EQ(state().RegionSize, 500);
    EXPECT_EQ(sizeEdit().maxValue(), 500);
    EXPECT_EQ(window.refreshes(), 3);
}

TEST_F(RegionSelection, TinyFilesLeaveTheSizeFieldWithoutAUsefulRange) {
    openPatternFile("one.bin", 1);
    offsetEdit().userEdit("0 ");  // any offset change sets the size field's range
    EXPECT_EQ(sizeEdit().text(), "1");
    EXPECT_EQ(sizeEdit().maxValue(), 1);
    // Both bounds are 1 here, which the field treats as having no upper limit, so two steps of
    // 1000 lead from 1 to 2001, while the view still shows the file's single byte.
    sizeEdit().stepUp();
    sizeEdit().stepUp();
    EXPECT_EQ(sizeEdit().text(), "2001") << "equal bounds: no upper limit";
    EXPECT_EQ(window.viewText, patternSlice(0, 1));

    openPatternFile("empty.bin", 0);
    // The region of 2001 is carried over to the empty file, so even 0 lies past the limit of -2001
    // and "00" is rewritten. The upper bound then becomes 0, below the lower bound of 1.
    offsetEdit().userEdit("00");
    EXPECT_EQ(offsetEdit().text(), "0") << "pulled back";
    EXPECT_EQ(sizeEdit().maxValue(), 0);
    sizeEdit().stepUp();
    EXPECT_EQ(sizeEdit().text(), "0") << "an empty range turns every size of 1 or more to 0";
    EXPECT_EQ(window.viewText, "");
}

// The step leaves the text at "0", so the handler does not run and not even a refresh is logged.
TEST_F(RegionSelection, DownAtZeroDoesNothing) {
    openPatternFile("a.bin", 5000);
    window.clearLog();
    offsetEdit().stepDown();
    EXPECT_EQ(offsetEdit().text(), "0");
    EXPECT_TRUE(window.log.empty());
}

TEST_F(RegionSelection, OffsetNeverGoesBelowTheStartOfTheFile) {
    offsetEdit().stepDown();  // no file yet: the field has no range
    EXPECT_EQ(offsetEdit().text(), "0");
    EXPECT_EQ(state().RegionOffset, 0);
    openPatternFile("one.bin", 1);
    // With the region still at 1000 the limit is 1 - 1000 = -999. Since -5 lies above that, it is
    // pulled back like an offset that is too large, and the pull-back stops at 0.
    offsetEdit().userEdit("-5");
    EXPECT_EQ(offsetEdit().text(), "0");
    EXPECT_EQ(state().RegionOffset, 0);
    EXPECT_EQ(window.viewText, patternSlice(0, 1));
}

TEST_F(RegionSelection, StoredRegionWithoutItsFileAppliesToTheNextFile) {
    // As at a start whose stored file is gone: offset and size arrive before any file.
    offsetEdit().setValue(3000);
    // Without a file there is no size to measure against: both values are taken as they are and
    // the size field keeps the work buffer as its bound. They fit the later file exactly, 3000 +
    // 2000 = 5000.
    sizeEdit().setValue(2000);
    EXPECT_EQ(state().RegionOffset, 3000);
    EXPECT_EQ(state().RegionSize, 2000);
    EXPECT_EQ(sizeEdit().maxValue(), WorkBufferSize);
    openPatternFile("a.bin", 5000);
    EXPECT_EQ(offsetEdit().text(), "3000");
    EXPECT_EQ(window.viewText, patternSlice(3000, 2000));
}

// The pull-back relies on this: writing the text a field already has runs no handler, so the
// nested runs come to an end.
TEST_F(RegionSelection, OffsetToItsCurrentTextRunsNothing) {
    openPatternFile("a.bin", 5000);
    offsetEdit().setValue(1000);
    window.clearLog();
    offsetEdit().setValue(1000);
    EXPECT_TRUE(window.log.empty());
}

TEST_F(RegionSelection, OverflowAbandonsTheOffsetHandler) {
    openPatternFile("a.bin", 5000);
    // The lowest 64-bit value. The size is taken as typed, and the offset's limit, 5000 less this
    // value, is then greater than the type can hold, so the checked subtraction throws.
    sizeEdit().userEdit("-9223372036854775808");
    EXPECT_THROW(offsetEdit().userEdit("10"), OverflowError);
    EXPECT_EQ(state().RegionOffset, 0) << "the handler stopped before setting the offset";
}

}  // namespace
}  // namespace tarvel
