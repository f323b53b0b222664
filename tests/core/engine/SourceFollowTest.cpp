// Following the open file as it changes on disk: a new size is taken in as if the file were opened
// again at the current region, a name given to another file opens that file, and a name that
// names nothing any more is told in the status bar while the view keeps its text.
#include "EngineFixture.h"
#include "engine/UserMessages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using Text = WindowPort::Text;
using Effects = std::vector<std::string>;

class SourceFollow : public test::EngineFixture {
protected:
    // Opens a pattern file of `size` bytes as "source" and moves the region to `offset`.
    std::string openAt(std::int64_t size, std::int64_t offset) {
        const std::string path = openPatternFile("source", size);
        offsetEdit().setValue(offset);
        EXPECT_EQ(state().RegionOffset, offset);
        window.clearLog();
        return path;
    }
};

void appendBytes(const std::string& path, std::int64_t from, std::int64_t to) {
    std::ofstream(path, std::ios::binary | std::ios::app)
        << test::patternBytes(to).substr(static_cast<std::size_t>(from));
}

TEST_F(SourceFollow, ChangesOnDiskAreTakenInAsAnOpenAtTheCurrentRegionWould) {
    const std::string replacement(3000, 'r');
    const struct Row {
        const char* change;
        std::int64_t size;
        std::int64_t offset;
        std::function<void(const std::string& path, const test::TempDir& folder)> apply;
        const char* sizeText;
        const char* sizeLabel;
        const char* offsetText;
        std::int64_t offsetMax;
        const char* sizeText2;
        std::int64_t sizeMax;
        Effects effects;
        std::string view;
        std::string status;
    } rows[] = {
        {"growth", 5000, 1000,
         [](const std::string& path, const test::TempDir&) { appendBytes(path, 5000, 10'000); },
         "10000", "(Hex : 00002710)", "1000", 9999, "1000", 4000, Effects{"refresh"},
         patternSlice(1000, 1000), ""},
        {"shrink below the offset", 10'000, 7000,
         [](const std::string& path, const test::TempDir&) {
             EXPECT_EQ(::truncate(path.c_str(), 5000), 0);
         },
         "5000", "(Hex : 00001388)", "4000", 4999, "1000", 1000,
         Effects{"OffsetLabel=(Hex : 00000FA0)", "refresh"}, patternSlice(4000, 1000), ""},
        {"shrink to zero", 5000, 2000,
         [](const std::string& path, const test::TempDir&) {
             EXPECT_EQ(::truncate(path.c_str(), 0), 0);
         },
         "0", "(Hex : 00000000)", "0", 0, "1", 0,
         Effects{"SizeLabel=(Hex : 00000001)", "OffsetLabel=(Hex : 00000000)", "refresh"}, "", ""},
        {"replaced by a rename", 5000, 2000,
         [&](const std::string& path, const test::TempDir& folder) {
             EXPECT_EQ(std::rename(folder.write("incoming", replacement).c_str(), path.c_str()), 0);
         },
         "3000", "(Hex : 00000BB8)", "2000", 2999, "1000", 3000, Effects{"refresh"},
         std::string(1000, 'r'), ""},
        {"deleted", 5000, 2000,
         [](const std::string& path, const test::TempDir&) {
             EXPECT_EQ(::unlink(path.c_str()), 0);
         },
         "5000", "(Hex : 00001388)", "2000", 4999, "1000", 3000, Effects{},
         patternSlice(2000, 1000), messages::FileGone},
        {"renamed away", 5000, 2000,
         [](const std::string& path, const test::TempDir& folder) {
             EXPECT_EQ(std::rename(path.c_str(), folder.file("source.1").c_str()), 0);
         },
         "5000", "(Hex : 00001388)", "2000", 4999, "1000", 3000, Effects{},
         patternSlice(2000, 1000), messages::FileGone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        const std::string path = openAt(row.size, row.offset);
        row.apply(path, dir);
        engine.FollowSource();
        EXPECT_EQ(window.text(Text::FileSizeEdit), row.sizeText);
        EXPECT_EQ(window.text(Text::FileSizeLabel), row.sizeLabel);
        EXPECT_EQ(offsetEdit().text(), row.offsetText);
        EXPECT_EQ(offsetEdit().maxValue(), row.offsetMax);
        EXPECT_EQ(sizeEdit().text(), row.sizeText2);
        EXPECT_EQ(sizeEdit().maxValue(), row.sizeMax);
        EXPECT_EQ(effects(), row.effects);
        EXPECT_EQ(window.viewText, row.view);
        EXPECT_EQ(window.text(Text::StatusBar1), row.status);
        EXPECT_TRUE(state().FileOpened);
        EXPECT_TRUE(window.messages.empty());

        // Nothing more happens until the file changes again.
        window.clearLog();
        engine.FollowSource();
        EXPECT_EQ(effects(), Effects{});

        // Back to a fresh start for the next row.
        engine.fileName().userEdit("");
        std::filesystem::remove(path);
        std::filesystem::remove(dir.file("source.1"));
        sizeEdit().setMaxValue(WorkBufferSize);
        sizeEdit().setValue(1000);
        offsetEdit().setValue(0);
    }
}

// A log rotated by renaming it away and making a new one under its name: the status says the file
// is gone in between, and the new file opens as if its name had been typed again.
TEST_F(SourceFollow, RotatedLogIsOpenedAgainUnderItsName) {
    const std::string path = openAt(5000, 2000);
    EXPECT_EQ(window.followed, path) << "the window watches the file";
    ASSERT_EQ(std::rename(path.c_str(), dir.file("source.1").c_str()), 0);
    engine.FollowSource();
    EXPECT_EQ(window.text(Text::StatusBar1), messages::FileGone);

    dir.write("source", std::string(500, 'n'));
    window.clearLog();
    engine.FollowSource();
    EXPECT_EQ(window.text(Text::StatusBar1), "");
    EXPECT_EQ(window.text(Text::FileSizeEdit), "500");
    EXPECT_EQ(offsetEdit().text(), "0") << "pulled back into the new file";
    EXPECT_EQ(state().RegionSize, 500);
    EXPECT_EQ(window.viewText, std::string(500, 'n'));
    EXPECT_EQ(window.refreshes(), 1);
    EXPECT_EQ(window.followed, path);
}

// The name given to something that does not open: the same as typing it again.
TEST_F(SourceFollow, NameGivenToAFolderClosesTheFileAndSaysWhy) {
    const std::string path = openAt(5000, 0);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    std::filesystem::create_directory(path);
    engine.FollowSource();
    EXPECT_FALSE(state().FileOpened);
    EXPECT_EQ(window.text(Text::StatusBar1), messages::IsAFolder);
    EXPECT_EQ(window.viewText, patternSlice(0, 1000));
    EXPECT_EQ(window.followed, "") << "nothing is followed once nothing is open";
}

// A refresh looks at the open file first: a change of size is not applied inside the handler
// that is running, but the window is asked to follow, which then takes it in.
TEST_F(SourceFollow, ARefreshNoticesAChangeAndLeavesItToTheWindow) {
    const std::string path = openAt(5000, 0);
    appendBytes(path, 5000, 8000);
    offsetEdit().stepUp();
    EXPECT_EQ(window.changeNotices, 1);
    EXPECT_EQ(window.text(Text::FileSizeEdit), "5000");
    EXPECT_EQ(window.viewText, patternSlice(1000, 1000));
    engine.FollowSource();
    EXPECT_EQ(window.text(Text::FileSizeEdit), "8000");
    EXPECT_EQ(offsetEdit().maxValue(), 7999);

    window.changeNotices = 0;
    offsetEdit().stepUp();
    EXPECT_EQ(window.changeNotices, 0) << "nothing changed since";
}

// Before a search and before a save the file is looked at, so both cover it as it now is.
TEST_F(SourceFollow, SearchAndSaveTakeInTheFileAsItNowIs) {
    const std::string path = openAt(5000, 0);
    std::ofstream(path, std::ios::binary | std::ios::app) << "appended later";
    engine.SearchBtnClick(std::string("later"));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.text(Text::FileSizeEdit), "5014");
    EXPECT_EQ(state().RegionOffset, 5009);
    EXPECT_EQ(window.viewText, "later");

    ASSERT_EQ(::truncate(path.c_str(), 5011), 0);
    window.saveAnswers.push_back(dir.file("region"));
    engine.SaveBtnClick();
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, 5006) << "pulled back so the region ends at the new end";
    EXPECT_EQ(test::readFile(dir.file("region")), "ed la");
    EXPECT_EQ(window.text(Text::FileSizeEdit), "5011");
}

// The name stops naming something that opens while the save dialog is up: nothing is saved and
// the user is told.
TEST_F(SourceFollow, SaveWhoseSourceNameNowOpensNothingSaysSo) {
    const std::string path = openAt(5000, 0);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    std::filesystem::create_directory(path);
    window.saveAnswers.push_back(dir.file("region"));
    engine.SaveBtnClick();
    EXPECT_EQ(window.messages, std::vector<std::string>{messages::CouldNotSave});
    EXPECT_FALSE(std::filesystem::exists(dir.file("region")));
}

}  // namespace
}  // namespace tarvel
