// Following the open file as it changes on disk: a refresh reads the open file as it now is; a
// new size is taken in as if the file were opened again at the current region, a name given to
// another file opens that file, and a name that names nothing any more is told in the status bar
// while the view keeps its text. A search and a save take the change in first, so both cover
// the file as it now is.
#include "HeldCloses.h"
#include "SourceFixture.h"
#include "engine/UserMessages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::distinctBytes;
using test::readFile;
using Text = LabelPort::Text;
using Effects = std::vector<std::string>;
using Names = std::vector<std::string>;

const std::string& NotFound = messages::TextNotFound;
const std::string& CouldNotSave = messages::CouldNotSave;

class SourceFollow : public test::SourceFixture {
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

// A refresh reads only what is left of a shrunk source. The search and the save take the new
// size in first, as an open at the current region would, so both cover the file as it now is.
TEST_F(SourceFollow, ShrinkingSourceShowsSearchesAndSavesOnlyWhatIsLeft) {
    const std::string bytes = distinctBytes(10'000);
    const std::string path = openSourceAt(bytes, 5000, 1000);
    ASSERT_EQ(::truncate(path.c_str(), 5500), 0);

    refreshAt(5000);
    EXPECT_EQ(window.viewText, test::existingBytes(bytes, 5000, 500));

    search(bytes.substr(5600, 8));
    EXPECT_EQ(window.messages, Names{NotFound}) << "text that was cut off is not found";
    EXPECT_EQ(window.text(Text::FileSizeEdit), "5500");
    EXPECT_EQ(state().RegionOffset, 4500) << "pulled back so the region ends at the new end";

    search(bytes.substr(5100, 8));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, 5100);
    EXPECT_EQ(window.viewText, test::existingBytes(bytes, 5100, 400));

    saveTo(dir.file("region"));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(readFile(dir.file("region")), test::existingBytes(bytes, 5100, 400));

    // Cut below the region's start, then to nothing: the region follows the end back and the
    // view and the saved file hold what is left there.
    for (const off_t length : {off_t{3000}, off_t{0}}) {
        SCOPED_TRACE(length);
        ASSERT_EQ(::truncate(path.c_str(), length), 0);
        saveTo(dir.file("region"));
        EXPECT_TRUE(window.messages.empty());
        const std::string left = bytes.substr(0, static_cast<std::size_t>(length));
        const std::string shown =
            test::existingBytes(left, static_cast<std::size_t>(state().RegionOffset),
                                static_cast<std::size_t>(state().RegionSize));
        EXPECT_EQ(state().RegionOffset, std::max<std::int64_t>(length - 400, 0));
        EXPECT_EQ(window.viewText, shown);
        EXPECT_EQ(readFile(dir.file("region")), shown);
        search(bytes.substr(5100, 8));
        EXPECT_EQ(window.messages, Names{NotFound});
    }
}

// A grown source is taken in before a search: an occurrence in the new bytes, or across the old
// end, is found and the region moves there.
TEST_F(SourceFollow, GrowingSourceIsSearchedAndSavedToItsNewEnd) {
    const std::string bytes = distinctBytes(6000);
    const std::string path = dir.write("source", bytes.substr(0, 3000));
    engine.fileName().userEdit(path);
    sizeEdit().setValue(2000);
    // The offset pull-back keeps the region ending at the end of the file as opened.
    offsetEdit().setValue(2500);
    ASSERT_EQ(state().RegionOffset, 1000);
    ASSERT_EQ(state().RegionSize, 2000);

    std::ofstream(path, std::ios::binary | std::ios::app) << bytes.substr(3000);
    refreshAt(1000);
    EXPECT_EQ(window.viewText, test::existingBytes(bytes, 1000, 2000));

    search(bytes.substr(2990, 20));
    EXPECT_TRUE(window.messages.empty()) << "an occurrence across the old end is found";
    EXPECT_EQ(window.text(Text::FileSizeEdit), "6000");
    EXPECT_EQ(state().RegionOffset, 2990);
    EXPECT_EQ(window.viewText, test::existingBytes(bytes, 2990, 2000));

    search(bytes.substr(4500, 8));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, 4500);
    EXPECT_EQ(state().RegionSize, 1500) << "the rest of the file";

    saveTo(dir.file("region"));
    EXPECT_EQ(readFile(dir.file("region")), test::existingBytes(bytes, 4500, 1500));
}

// The open source keeps its bytes when its name is removed: the search and the save go on with
// the file that was opened. A name given to another file opens that file before the search or
// the save, as retyping the name would; the new file is the source then, so it is never saved
// over.
TEST_F(SourceFollow, SearchAndSaveAfterTheNameChangesGoOnWithTheRightFile) {
    const std::string bytes = distinctBytes(10'000);
    const std::string other(4000, 'n');
    const struct {
        const char* change;
        std::function<void(const std::string& path)> apply;
        bool reopened;
    } rows[] = {
        {"deleted", [](const std::string& path) { EXPECT_EQ(::unlink(path.c_str()), 0); }, false},
        {"renamed over",
         [&](const std::string& path) {
             EXPECT_EQ(std::rename(dir.write("incoming", other).c_str(), path.c_str()), 0);
         },
         true},
        {"deleted and made again",
         [&](const std::string& path) {
             EXPECT_EQ(::unlink(path.c_str()), 0);
             dir.write("source", other);
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        const std::string path = openSourceAt(bytes, 2000, 1000);
        row.apply(path);
        search(bytes.substr(7000, 8));
        if (row.reopened) {
            EXPECT_EQ(window.messages, Names{NotFound});
            EXPECT_EQ(window.text(Text::FileSizeEdit), "4000");
            EXPECT_EQ(window.viewText, std::string(1000, 'n'));
            EXPECT_EQ(window.text(Text::StatusBar1), "");
            saveTo(path);
            EXPECT_EQ(window.messages, Names{CouldNotSave});
            EXPECT_EQ(readFile(path), other);
        } else {
            EXPECT_TRUE(window.messages.empty());
            EXPECT_EQ(state().RegionOffset, 7000);
            EXPECT_EQ(window.text(Text::StatusBar1), messages::FileGone);
            saveTo(dir.file("region"));
            EXPECT_TRUE(window.messages.empty());
            EXPECT_EQ(readFile(dir.file("region")), bytes.substr(7000, 1000));
        }
        engine.fileName().userEdit("");
        ASSERT_FALSE(state().FileOpened);
        std::filesystem::remove(path);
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
