// The handle that closes itself: its descriptor is closed exactly once, by its last owner, and
// never a number that the system has since given to another file.
#include "TempDir.h"
#include "files/FileHandle.h"
#include "files/OpenedSource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <functional>
#include <string>
#include <utility>

namespace tarvel {
namespace {

using fileio::FileHandle;

bool isOpen(int handle) {
    return ::fcntl(handle, F_GETFD) != -1 || errno != EBADF;
}

class FileHandleTest : public ::testing::Test {
protected:
    int openFile() {
        const int handle = fileio::openReadOnly(path);
        EXPECT_GE(handle, 0);
        return handle;
    }

    test::TempDir dir;
    const std::string path = dir.write("file", "bytes");
};

TEST_F(FileHandleTest, ClosesItsDescriptorWhenItGoes) {
    const int fd = openFile();
    {
        const FileHandle file(fd);
        EXPECT_EQ(file.get(), fd);
        EXPECT_TRUE(isOpen(fd));
    }
    EXPECT_FALSE(isOpen(fd));
}

// Each way a handle gives its descriptor up (a close, a move, a release) leaves it holding
// nothing: when it goes it does not close the same number again, which by then the system has
// given to the next file opened.
TEST_F(FileHandleTest, AHandleThatGaveItsDescriptorUpNeverClosesThatNumberAgain) {
    const struct {
        const char* name;
        std::function<void(FileHandle&)> giveUp;
    } rows[] = {
        {"closed", [](FileHandle& file) { EXPECT_TRUE(file.closeChecked()); }},
        {"moved into a new handle", [](FileHandle& file) { FileHandle taken(std::move(file)); }},
        {"moved into an open handle",
         [this](FileHandle& file) {
             FileHandle other(openFile());
             other = std::move(file);
         }},
        {"released", [](FileHandle& file) { ::close(file.release()); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int fd = openFile();
        int reopened = -1;
        {
            FileHandle file(fd);
            row.giveUp(file);
            EXPECT_FALSE(file.isOpen());
            EXPECT_EQ(file.get(), -1);
            EXPECT_FALSE(isOpen(fd));
            // The lowest free number: the one just given up.
            reopened = openFile();
            ASSERT_EQ(reopened, fd);
        }
        EXPECT_TRUE(isOpen(reopened));
        ::close(reopened);
    }
}

TEST_F(FileHandleTest, AMoveHandsTheDescriptorToTheNewOwnerAndClosesWhatThatHeld) {
    const int first = openFile();
    const int second = openFile();
    FileHandle kept(first);
    {
        FileHandle moved(second);
        kept = std::move(moved);
    }
    EXPECT_FALSE(isOpen(first));
    EXPECT_TRUE(isOpen(second));
    EXPECT_EQ(kept.get(), second);
    FileHandle last(std::move(kept));
    EXPECT_TRUE(isOpen(second));
    EXPECT_EQ(last.get(), second);
}

// A checked close tells whether something was closed: once, and never for an empty handle.
TEST_F(FileHandleTest, ACheckedCloseOfNothingFails) {
    FileHandle none;
    EXPECT_FALSE(none.isOpen());
    EXPECT_FALSE(none.closeChecked());
    FileHandle file(openFile());
    EXPECT_TRUE(file.closeChecked());
    EXPECT_FALSE(file.closeChecked());
}

}  // namespace
}  // namespace tarvel
