// Following the open file as it changes on disk: a refresh reads the open file as it now is; a
// new size is taken in as if the file were opened again at the current region, a name given to
// another file opens that file, and a name that names nothing any more is told in the status bar
// while the view keeps its text.
#include "HeldCloses.h"
#include "SourceFollowFixture.h"
#include "engine/UserMessages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::SourceFollow;
using Text = LabelPort::Text;
using Effects = std::vector<std::string>;

void appendBytes(const std::string& path, std::int64_t from, std::int64_t to) {
    std::ofstream(path, std::ios::binary | std::ios::app)
        << test::patternBytes(to).substr(static_cast<std::size_t>(from));
}

// Each change is first seen by a refresh, which reads the open file as it is; following the file
// then takes the change in.
TEST_F(SourceFollow, ChangesOnDiskAreTakenInAsAnOpenAtTheCurrentRegionWould) {
    const std::string replacement(3000, 'r');
    using Change = std::function<void(const std::string& path, const test::TempDir& folder)>;
    const Change replaceByRename = [&](const std::string& path, const test::TempDir& folder) {
        EXPECT_EQ(std::rename(folder.write("incoming", replacement).c_str(), path.c_str()), 0);
    };
    const Change deleteAndMakeAgain = [&](const std::string& path, const test::TempDir& folder) {
        EXPECT_EQ(::unlink(path.c_str()), 0);
        folder.write("source", replacement);
    };
    const struct Row {
        const char* change;
        std::int64_t size;
        std::int64_t offset;
        Change apply;
        std::string refreshed;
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
         patternSlice(1000, 1000), "10000", "(Hex : 00002710)", "1000", 9999, "1000", 4000,
         Effects{"refresh"}, patternSlice(1000, 1000), ""},
        {"shrink into the region", 10'000, 5000,
         [](const std::string& path, const test::TempDir&) {
             EXPECT_EQ(::truncate(path.c_str(), 5500), 0);
         },
         patternSlice(5000, 500), "5500", "(Hex : 0000157C)", "4500", 5499, "1000", 1000,
         Effects{"OffsetLabel=(Hex : 00001194)", "refresh"}, patternSlice(4500, 1000), ""},
        {"shrink below the offset", 10'000, 7000,
         [](const std::string& path, const test::TempDir&) {
             EXPECT_EQ(::truncate(path.c_str(), 5000), 0);
         },
         "", "5000", "(Hex : 00001388)", "4000", 4999, "1000", 1000,
         Effects{"OffsetLabel=(Hex : 00000FA0)", "refresh"}, patternSlice(4000, 1000), ""},
        {"shrink to zero", 5000, 2000,
         [](const std::string& path, const test::TempDir&) {
             EXPECT_EQ(::truncate(path.c_str(), 0), 0);
         },
         "", "0", "(Hex : 00000000)", "0", 0, "1", 0,
         Effects{"SizeLabel=(Hex : 00000001)", "OffsetLabel=(Hex : 00000000)", "refresh"}, "", ""},
        {"replaced by a rename", 5000, 2000, replaceByRename, patternSlice(2000, 1000), "3000",
         "(Hex : 00000BB8)", "2000", 2999, "1000", 3000, Effects{"refresh"}, std::string(1000, 'r'),
         ""},
        {"deleted and made again", 5000, 2000, deleteAndMakeAgain, patternSlice(2000, 1000), "3000",
         "(Hex : 00000BB8)", "2000", 2999, "1000", 3000, Effects{"refresh"}, std::string(1000, 'r'),
         ""},
        {"deleted", 5000, 2000,
         [](const std::string& path, const test::TempDir&) {
             EXPECT_EQ(::unlink(path.c_str()), 0);
         },
         patternSlice(2000, 1000), "5000", "(Hex : 00001388)", "2000", 4999, "1000", 3000,
         Effects{}, patternSlice(2000, 1000), messages::FileGone},
        {"renamed away", 5000, 2000,
         [](const std::string& path, const test::TempDir& folder) {
             EXPECT_EQ(std::rename(path.c_str(), folder.file("source.1").c_str()), 0);
         },
         patternSlice(2000, 1000), "5000", "(Hex : 00001388)", "2000", 4999, "1000", 3000,
         Effects{}, patternSlice(2000, 1000), messages::FileGone},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        const std::string path = openAt(row.size, row.offset);
        row.apply(path, dir);
        refreshAt(row.offset);
        EXPECT_EQ(window.viewText, row.refreshed) << "a refresh reads the open file";
        window.clearLog();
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

// Taking in a file that replaced the open one closes the old one, whose name is gone: that last
// close is where the file system frees its blocks, seconds for a file of gigabytes. The window
// goes on meanwhile; as the program ends, the engine goes only once every close is done.
TEST_F(SourceFollow, TheReplacedFilesLastCloseNeverHoldsTheWindow) {
    test::HeldCloses closes;
    test::RecordingWindow shown;
    auto own = std::make_unique<RegionEngine>(shown);
    own->adoptWorkBuffer(allocateWorkBuffer());
    own->setSourceClose(closes.function());
    const std::string path = dir.write("source", test::patternBytes(5000));
    own->fileName().userEdit(path);
    ASSERT_TRUE(own->state().FileOpened);
    const int replaced = own->state().SourceHandle;

    ASSERT_EQ(std::rename(dir.write("incoming", std::string(3000, 'n')).c_str(), path.c_str()), 0);
    own->FollowSource();
    EXPECT_EQ(shown.text(Text::FileSizeEdit), "3000");
    EXPECT_EQ(shown.viewText, std::string(1000, 'n'));
    ASSERT_TRUE(closes.waitForStarted(1));
    EXPECT_EQ(closes.started(), std::vector<int>{replaced});
    EXPECT_EQ(closes.finished(), std::vector<int>{})
        << "the window waited for the old file's close";

    // The window closes while the old file's close is still held.
    const int current = own->state().SourceHandle;
    own->closeSource();
    closes.release();
    own.reset();
    EXPECT_EQ(closes.finished(), (std::vector<int>{replaced, current}));
    EXPECT_EQ(closes.givenUp(), 0);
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

// Only the region re-shown from the same byte after its file changed keeps the reader's place in
// the view; a region that the change pulled back, a new file under the name and the user's own
// changes are new texts, shown from their top.
TEST_F(SourceFollow, OnlyTheSameRegionOfAChangedFileKeepsTheReadersPlace) {
    const struct {
        const char* change;
        std::int64_t size;
        std::int64_t offset;
        std::function<void(const std::string& path)> apply;
        int follows;
    } rows[] = {
        {"growth into a region past the end", 500, 0,
         [](const std::string& path) { appendBytes(path, 500, 800); }, 1},
        {"shrink inside the region", 800, 0,
         [](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), 300), 0); }, 1},
        {"shrink that pulls the region back", 10'000, 5000,
         [](const std::string& path) { EXPECT_EQ(::truncate(path.c_str(), 5500), 0); }, 0},
        {"another file under the name", 5000, 0,
         [&](const std::string& path) {
             EXPECT_EQ(::unlink(path.c_str()), 0);
             dir.write("source", std::string(700, 'n'));
         },
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        const std::string path = openAt(row.size, row.offset);
        row.apply(path);
        engine.FollowSource();
        EXPECT_EQ(window.viewReplacements, 1);
        EXPECT_EQ(window.viewFollows, row.follows);

        window.clearLog();
        offsetEdit().setValue(1);
        EXPECT_EQ(window.viewFollows, 0) << "a region the user chose starts at its top";

        engine.fileName().userEdit("");
        std::filesystem::remove(path);
        sizeEdit().setMaxValue(WorkBufferSize);
        sizeEdit().setValue(1000);
        offsetEdit().setValue(0);
    }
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

}  // namespace
}  // namespace tarvel
