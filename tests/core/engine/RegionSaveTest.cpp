// Saving the region: the dialog, the bytes written, the handle of the file being written and
// the mode of a new file.
#include "SaveFixture.h"
#include "UmaskCalls.h"
#include "engine/UserMessages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::patternBytes;
using test::readFile;

class SaveBtnClickTest : public test::SaveFixture {};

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

// The region state holds the target's handle only while a save writes it: afterwards, on every
// path and after a failure, it is back to its first value and names no file at all.
TEST_F(SaveBtnClickTest, TheTargetsHandleIsHeldOnlyWhileTheSaveWrites) {
    openSource(patternBytes(10'000));
    chooseRegion(2000, 1000);
    const int before = state().TargetHandle;
    const std::string linked = dir.write("linked", "old");
    ASSERT_EQ(::link(linked.c_str(), dir.file("other name").c_str()), 0);
    const struct {
        const char* path;
        std::string target;
        bool saved;
    } rows[] = {
        {"rename", dir.file("region"), true},
        {"in place", linked, true},
        {"refused", dir.file("missing/region"), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        saveTo(row.target);
        EXPECT_EQ(window.messages.empty(), row.saved);
        EXPECT_EQ(state().TargetHandle, before);
    }
}

// A new file takes the mode a plain create gives it under the umask. Each umask is set in a
// child process, which reports through its exit status: 1 when the save failed, 2 for another
// mode.
TEST_F(SaveBtnClickTest, ANewFileTakesItsModeFromTheUmask) {
    openSource(patternBytes(10'000));
    chooseRegion(2000, 1000);
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        const std::string target = dir.file("region " + std::to_string(mask));
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::umask(mask);
            saveTo(target);
            struct stat st {};
            if (!window.messages.empty() || ::stat(target.c_str(), &st) != 0) {
                ::_exit(1);
            }
            ::_exit((st.st_mode & 07777) == (0666 & ~mask) ? 0 : 2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// Finding the mode must not change the umask, not even for a moment: a file another thread
// creates meanwhile would be open to everyone.
TEST_F(SaveBtnClickTest, ASaveNeverChangesTheUmask) {
    openSource(patternBytes(10'000));
    chooseRegion(2000, 1000);
    const int callsBefore = test::umaskCalls();
    saveTo(dir.file("new region"));
    saveTo(dir.file("new region"));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(test::umaskCalls(), callsBefore);
}

}  // namespace
}  // namespace tarvel
