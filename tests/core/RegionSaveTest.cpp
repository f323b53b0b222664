// Saving the region: the bytes written, the dialog, and the failures that must destroy nothing.
#include "AsOrdinaryUser.h"
#include "EngineFixture.h"
#include "UserMessages.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::patternBytes;
using test::readFile;

const std::string& CouldNotSave = messages::CouldNotSave;

// Where two byte strings first differ, or -1 when they are equal: a readable failure for
// files of megabytes.
std::int64_t firstDifference(const std::string& a, const std::string& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (ia == a.end() && ib == b.end()) {
        return -1;
    }
    return ia - a.begin();
}

class SaveBtnClickTest : public test::EngineFixture {
protected:
    // Writes `bytes` as the file "source", opens it and forgets what the open did.
    void openSource(const std::string& bytes) {
        engine.fileName().userEdit(dir.write("source", bytes));
        ASSERT_TRUE(state().FileOpened);
        window.clearLog();
    }

    // Shows the region of the open file as the fields choose it.
    void chooseRegion(std::int64_t offset, std::int64_t size) {
        offsetEdit().setValue(offset);
        sizeEdit().setValue(size);
        ASSERT_EQ(state().RegionOffset, offset);
        ASSERT_EQ(state().RegionSize, size);
    }

    // Saves through the dialog, which answers `target`.
    void saveTo(const std::string& target) {
        window.saveAnswers.push_back(target);
        engine.SaveBtnClick();
    }

    // The names in the folder, sorted: a temporary file left behind shows here.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(SaveBtnClickTest, WithoutAnOpenFileNoDialogAndNoFile) {
    saveTo(dir.file("region"));
    EXPECT_EQ(window.saveDialogs, 0);
    EXPECT_TRUE(window.log.empty());
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(SaveBtnClickTest, CancelledDialogWritesNothing) {
    openSource(patternBytes(10'000));
    engine.SaveBtnClick();
    EXPECT_EQ(window.log, Names{"save-dialog"});
    EXPECT_EQ(folderEntries(), Names{"source"});
}

TEST_F(SaveBtnClickTest, WritesTheRegionsBytesExactly) {
    const std::string bytes = patternBytes(10'000);
    openSource(bytes);
    chooseRegion(5000, 1000);
    saveTo(dir.file("region"));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(readFile(dir.file("region")), bytes.substr(5000, 1000));
    EXPECT_EQ(folderEntries(), (Names{"region", "source"}));
}

TEST_F(SaveBtnClickTest, KeepsZeroAndLineBreakBytesThatTheViewShowsAsBlanks) {
    std::string bytes = patternBytes(3000);
    for (std::size_t i = 1000; i < 2000; i += 10) {
        bytes[i] = '\0';
        bytes[i + 1] = '\r';
        bytes[i + 2] = '\n';
    }
    openSource(bytes);
    chooseRegion(1000, 1000);
    ASSERT_EQ(window.viewText[0], ' ');
    saveTo(dir.file("region"));
    EXPECT_EQ(readFile(dir.file("region")), bytes.substr(1000, 1000));
}

TEST_F(SaveBtnClickTest, WritesARegionAsLargeAsTheWorkBuffer) {
    const std::string bytes = patternBytes(WorkBufferSize + 500);
    openSource(bytes);
    chooseRegion(300, WorkBufferSize);
    saveTo(dir.file("region"));
    const std::string saved = readFile(dir.file("region"));
    EXPECT_EQ(saved.size(), static_cast<std::size_t>(WorkBufferSize));
    EXPECT_EQ(firstDifference(saved, bytes.substr(300, WorkBufferSize)), -1);
}

TEST_F(SaveBtnClickTest, ReplacesALongerExistingFileWhole) {
    const std::string bytes = patternBytes(10'000);
    openSource(bytes);
    chooseRegion(5000, 1000);
    const std::string target = dir.write("region", std::string(50'000, 'z'));
    saveTo(target);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(readFile(target), bytes.substr(5000, 1000));
    EXPECT_EQ(folderEntries(), (Names{"region", "source"}));
}

TEST_F(SaveBtnClickTest, RefusesTheOpenSourceFileUnderAnyName) {
    const std::string bytes = patternBytes(10'000);
    openSource(bytes);
    chooseRegion(5000, 1000);
    std::filesystem::create_symlink(dir.file("source"), dir.file("link"));
    for (const std::string& name :
         {dir.file("source"), dir.path() + "/./source", dir.file("link")}) {
        SCOPED_TRACE(name);
        window.messages.clear();
        saveTo(name);
        EXPECT_EQ(window.messages, Names{CouldNotSave});
        EXPECT_EQ(firstDifference(readFile(dir.file("source")), bytes), -1);
        EXPECT_EQ(folderEntries(), (Names{"link", "source"}));
    }
}

TEST_F(SaveBtnClickTest, ReportsAFolderItCannotWriteTo) {
    if (!test::runAsOrdinaryUser()) {
        return;
    }
    openSource(patternBytes(10'000));
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    saveTo(locked + "/region");
    EXPECT_EQ(window.messages, Names{CouldNotSave});
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

// A file size limit makes the write stop short as a full disk does. It is set in a child
// process so that this process keeps writing freely.
TEST_F(SaveBtnClickTest, AShortWriteKeepsTheOldFileAndLeavesNothingBehind) {
    openSource(patternBytes(10'000));
    chooseRegion(2000, 5000);
    const std::string target = dir.write("region", "the old region");
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Without this the signal for the oversized write would end the child.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(2);
        }
        saveTo(target);
        ::_exit(window.messages == Names{CouldNotSave} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no message was shown; 2: the limit was refused";
    EXPECT_EQ(readFile(target), "the old region");
    EXPECT_EQ(folderEntries(), (Names{"region", "source"}));
}

// Opening a shorter file keeps a region that the offset field did not have to move, so it now
// reaches past the end; the work buffer still holds the longer file's bytes there.
TEST_F(SaveBtnClickTest, ARegionPastTheEndSavesOnlyTheBytesThatExist) {
    openSource(patternBytes(10'000));
    chooseRegion(0, 5000);
    const std::string shorter(3000, 's');
    engine.fileName().userEdit(dir.write("shorter", shorter));
    ASSERT_EQ(state().RegionSize, 5000);
    saveTo(dir.file("region"));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(readFile(dir.file("region")), shorter);
}

TEST_F(SaveBtnClickTest, ARegionLargerThanTheWorkBufferIsCutToIt) {
    const std::string bytes = patternBytes(WorkBufferSize + 2'000'000);
    openSource(bytes);
    sizeEdit().userEdit(std::to_string(WorkBufferSize + 2'000'000));
    ASSERT_EQ(state().RegionSize, WorkBufferSize + 2'000'000);
    saveTo(dir.file("region"));
    const std::string saved = readFile(dir.file("region"));
    EXPECT_EQ(saved.size(), static_cast<std::size_t>(WorkBufferSize));
    EXPECT_EQ(firstDifference(saved, bytes.substr(0, WorkBufferSize)), -1);
}

}  // namespace
}  // namespace tarvel
