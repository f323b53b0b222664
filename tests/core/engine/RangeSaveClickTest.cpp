// Saving a range of the file from the window's handlers: the range dialog's fields, the range it
// proposes, the selection as a range of the file, and what a cancel and a failure say.
#include "SaveFixture.h"
#include "engine/RangeFields.h"
#include "engine/UserMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::patternBytes;
using test::readFile;
using Field = RangeFields::Field;

// Each row edits one field of a dialog that proposed 100 bytes from 1000 in a file of 5000, and
// gives the three texts after it, the range taken and the problem shown.
TEST(RangeFieldsTest, EachEditMovesTheFieldThatFollowsIt) {
    const std::string none;
    const struct {
        Field field;
        const char* text;
        const char* start;
        const char* length;
        const char* end;
        std::optional<FileRange> range;
        std::string problem;
    } rows[] = {
        {Field::Length, "200", "1000", "200", "1200", FileRange{1000, 200}, none},
        {Field::Length, "0x100", "1000", "0x100", "0x4E8", FileRange{1000, 256}, none},
        {Field::Length, "4000", "1000", "4000", "5000", FileRange{1000, 4000}, none},
        {Field::Length, "4001", "1000", "4001", "5001", std::nullopt, messages::PastEndOfFile},
        {Field::Length, "0", "1000", "0", "1000", FileRange{1000, 0}, none},
        {Field::Length, "1K", "1000", "1K", "2024", FileRange{1000, 1024}, none},
        {Field::Length, "12z", "1000", "12z", "1100", std::nullopt, messages::NotANumber},
        {Field::Length, "", "1000", "", "1100", std::nullopt, messages::NotANumber},
        {Field::End, "1500", "1000", "500", "1500", FileRange{1000, 500}, none},
        {Field::End, "0x7D0", "1000", "0x3E8", "0x7D0", FileRange{1000, 1000}, none},
        {Field::End, "5000", "1000", "4000", "5000", FileRange{1000, 4000}, none},
        {Field::End, "5001", "1000", "4001", "5001", std::nullopt, messages::PastEndOfFile},
        {Field::End, "999", "1000", "100", "999", std::nullopt, messages::EndBeforeStart},
        {Field::Start, "0", "0", "100", "100", FileRange{0, 100}, none},
        {Field::Start, "0x1000", "0x1000", "100", "0x1064", FileRange{4096, 100}, none},
        {Field::Start, "4900", "4900", "100", "5000", FileRange{4900, 100}, none},
        {Field::Start, "4901", "4901", "100", "5001", std::nullopt, messages::PastEndOfFile},
        {Field::Start, "-1", "-1", "100", "1100", std::nullopt, messages::NotANumber},
        // Far past the file, where the end would not fit in 64 bits.
        {Field::Start, "0x7FFFFFFFFFFFFFFF", "0x7FFFFFFFFFFFFFFF", "100", "1100", std::nullopt,
         messages::PastEndOfFile},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.field)) + " " + row.text);
        RangeFields fields(5000, {1000, 100});
        fields.edit(row.field, row.text);
        EXPECT_EQ(fields.text(Field::Start), row.start);
        EXPECT_EQ(fields.text(Field::Length), row.length);
        EXPECT_EQ(fields.text(Field::End), row.end);
        EXPECT_EQ(fields.range(), row.range);
        EXPECT_EQ(fields.problem(), row.problem);
    }
}

class RangeSaveClickTest : public test::SaveFixture {};

TEST_F(RangeSaveClickTest, TheDialogProposesTheRegionAndTheRangeChosenIsSaved) {
    const std::string bytes = patternBytes(10'000);
    openSource(bytes);
    chooseRegion(5000, 1000);
    window.clearLog();
    window.rangeAnswers.push_back(FileRange{123, 9000});
    window.saveAnswers.push_back(dir.file("range"));
    engine.saveChosenRange();
    EXPECT_EQ(window.log,
              (Names{"range-dialog:5000+1000/10000", "save-dialog", "busy", "copy:9000", "idle"}));
    EXPECT_EQ(readFile(dir.file("range")), bytes.substr(123, 9000));
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(RangeSaveClickTest, TheSelectionIsSavedFromWhereTheRegionShownStarts) {
    const std::string bytes = patternBytes(10'000);
    openSource(bytes);
    chooseRegion(2000, 1000);
    window.saveAnswers.push_back(dir.file("selection"));
    engine.saveSelection(10, 710);
    EXPECT_EQ(readFile(dir.file("selection")), bytes.substr(2010, 700));
}

// A cancel is the user's own choice: the old target stays, the status bar says so, and no box
// shows. A failure shows the region save's box and its reason.
TEST_F(RangeSaveClickTest, ACancelSaysSoInTheStatusBarOnlyAndAFailureInTheBox) {
    openSource(patternBytes(10'000));
    const std::string target = dir.write("old", "old bytes");
    window.beforeCopy = [](CopyControl& control) { control.cancelRequested.store(true); };
    window.saveAnswers.push_back(target);
    engine.saveSelection(0, 100);
    EXPECT_EQ(readFile(target), "old bytes");
    EXPECT_EQ(folderEntries(), (Names{"old", "source"}));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.text(LabelPort::Text::StatusBar1), messages::SaveCancelled);

    window.beforeCopy = nullptr;
    window.rangeAnswers.push_back(FileRange{0, 10});
    window.saveAnswers.push_back(dir.file("source"));
    engine.saveChosenRange();
    EXPECT_EQ(window.messages, std::vector<std::string>{messages::CouldNotSave});
    EXPECT_EQ(window.text(LabelPort::Text::StatusBar1), messages::IsTheSourceFile);
}

TEST_F(RangeSaveClickTest, CancelledDialogsSaveNothing) {
    openSource(patternBytes(10'000));
    engine.saveChosenRange();
    window.rangeAnswers.push_back(FileRange{0, 10});
    engine.saveChosenRange();
    engine.saveSelection(0, 10);
    EXPECT_EQ(window.log, (Names{"range-dialog:0+1000/10000", "range-dialog:0+1000/10000",
                                 "save-dialog", "save-dialog"}));
    EXPECT_EQ(folderEntries(), Names{"source"});
}

}  // namespace
}  // namespace tarvel
