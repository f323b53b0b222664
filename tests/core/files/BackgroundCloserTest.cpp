// Closing on a thread of its own: the caller never waits for a close, and every close is done
// by the time the closer is gone.
#include "HeldCloses.h"
#include "TempDir.h"
#include "files/BackgroundCloser.h"
#include "files/OpenedSource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <memory>
#include <string>
#include <vector>

namespace tarvel {
namespace {

bool isOpen(int handle) {
    return ::fcntl(handle, F_GETFD) != -1 || errno != EBADF;
}

class BackgroundCloserTest : public ::testing::Test {
protected:
    int openFile(const std::string& name) {
        const int handle = fileio::openReadOnly(dir.write(name, "bytes"));
        EXPECT_GE(handle, 0);
        return handle;
    }

    test::TempDir dir;
};

// The caller goes on while a close is held; the handle stays open until the close is let go.
TEST_F(BackgroundCloserTest, ACloseReturnsWhileTheCloseItselfIsStillHeld) {
    test::HeldCloses closes;
    BackgroundCloser closer(closes.function());
    const int first = openFile("first");
    const int second = openFile("second");
    closer.close(first);
    closer.close(second);
    ASSERT_TRUE(closes.waitForStarted(1));
    EXPECT_EQ(closes.finished(), std::vector<int>{}) << "the caller waited for the close";
    EXPECT_TRUE(isOpen(first));
    EXPECT_TRUE(isOpen(second));

    closes.release();
    ASSERT_TRUE(closes.waitForStarted(2));
    EXPECT_EQ(closes.started(), (std::vector<int>{first, second})) << "in the order given";
    EXPECT_EQ(closes.givenUp(), 0);
}

// At the end of the program the closer's owner goes, and with it the closer: whatever is still
// queued is closed before that returns, held closes included.
TEST_F(BackgroundCloserTest, EveryQueuedHandleIsClosedWhenTheCloserGoes) {
    test::HeldCloses closes;
    std::vector<int> handles;
    {
        BackgroundCloser closer(closes.function());
        for (const char* name : {"a", "b", "c"}) {
            handles.push_back(openFile(name));
            closer.close(handles.back());
        }
        closer.close(-1);
        ASSERT_TRUE(closes.waitForStarted(1));
        closes.release();
    }
    EXPECT_EQ(closes.finished(), handles);
    for (const int handle : handles) {
        EXPECT_FALSE(isOpen(handle)) << handle;
    }
}

// The default closer really closes, and a closer that was never used has nothing to wait for.
TEST_F(BackgroundCloserTest, TheDefaultCloserClosesTheHandle) {
    const int handle = openFile("file");
    {
        BackgroundCloser unused;
        BackgroundCloser closer;
        closer.close(handle);
    }
    EXPECT_FALSE(isOpen(handle));
}

}  // namespace
}  // namespace tarvel
