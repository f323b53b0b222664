// A search and a save of a file that changed on disk take the change in first, so both cover the
// file as it now is: shrunk, grown, or its name removed or given to another file.
#include "SourceFollowFixture.h"
#include "engine/UserMessages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::distinctBytes;
using test::readFile;
using test::SourceFollow;
using Text = LabelPort::Text;
using Names = std::vector<std::string>;

const std::string& NotFound = messages::TextNotFound;
const std::string& CouldNotSave = messages::CouldNotSave;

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
