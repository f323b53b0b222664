// A range of any length saved by streaming: the bytes dd gives for the same range, holes kept as
// holes, and every rule of the save (refused targets, rename or in place, links), a full disk and
// a cancel leaving the old target and nothing beside it.
#include "AsOrdinaryUser.h"
#include "SparseFiles.h"
#include "SystemCallFaults.h"
#include "TempDir.h"
#include "files/FileHandle.h"
#include "files/OpenedSource.h"
#include "files/RangeCopy.h"
#include "files/RangeSaver.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace tarvel {
namespace {

using Names = std::vector<std::string>;
using test::readFile;

constexpr std::int64_t MiB = 1024 * 1024;
// Data, holes, data longer than the work buffer and than a copy block, a hole, a little data,
// and a hole to the end; the stretches' ends are not aligned to any block.
const std::vector<test::DataStretch> SparseData = {
    {0, 64 * 1024}, {1 * MiB, 12'000'000}, {16 * MiB, 100'000}};
constexpr std::int64_t SparseSize = 20 * MiB;
constexpr std::int64_t DenseSize = 5'000'000;

std::int64_t dataIn(std::int64_t offset, std::int64_t size) {
    std::int64_t bytes = 0;
    for (const auto& stretch : SparseData) {
        const std::int64_t from = std::max(offset, stretch.offset);
        const std::int64_t to = std::min(offset + size, stretch.offset + stretch.length);
        bytes += std::max<std::int64_t>(to - from, 0);
    }
    return bytes;
}

class RangeSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::writeSparseFile(dir.file("sparse"), SparseSize, SparseData));
        dir.write("dense", test::patternBytes(DenseSize));
        holes = test::keepsHoles(dir.path());
    }
    int open(const std::string& name) {
        return handles.emplace_back(fileio::openSource(dir.file(name)).handle).get();
    }
    SaveResult save(int source, std::int64_t offset, std::int64_t size, const std::string& target,
                    CopyControl* control = nullptr) {
        int targetHandle = -1;
        return saveRange(source, offset, size, target, targetHandle, control);
    }
    static Names entriesOf(const std::string& folder) {
        Names names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // dd's bytes for the range of `source`.
    std::string expected(const std::string& source, std::int64_t offset, std::int64_t size) {
        const std::string out = dir.file("dd.out");
        EXPECT_TRUE(test::copyWithDd(dir.file(source), offset, size, out));
        std::string bytes = readFile(out);
        std::filesystem::remove(out);
        return bytes;
    }

    test::TempDir dir;
    bool holes = false;
    std::vector<fileio::FileHandle> handles;
};

// The ways a copy moves its blocks: the one it chooses, and each forced.
const std::pair<CopyWay, const char*> AllWays[] = {{CopyWay::Fastest, "the fastest way"},
                                                   {CopyWay::InKernel, "in the kernel"},
                                                   {CopyWay::ThroughBuffer, "through a buffer"}};

// The bytes of every shape of range equal dd's; a range's holes take no space in the target.
TEST_F(RangeSave, GivesDdsBytesForRangesOfEveryShapeAndKeepsHoles) {
    const struct {
        const char* name;
        const char* source;
        std::int64_t offset;
        std::int64_t size;
    } rows[] = {
        {"empty", "sparse", 5000, 0},
        {"one byte", "sparse", 12345, 1},
        {"unaligned, inside data", "sparse", 333, 7777},
        {"ending exactly at a hole", "sparse", 1000, 64 * 1024 - 1000},
        {"across a hole", "sparse", 60000, 1 * MiB},
        {"starting in a hole", "sparse", 100'000, 2 * MiB},
        {"only a hole", "sparse", 18 * MiB, 1 * MiB},
        {"larger than the work buffer", "sparse", 1 * MiB + 7, 10'000'003},
        {"ending at the end of the file, in a hole", "sparse", 15 * MiB + 3, 5 * MiB - 3},
        {"the whole file", "sparse", 0, SparseSize},
        {"ending at the end of the file, in data", "dense", 4'000'001, 999'999},
    };
    for (const auto& [way, wayName] : AllWays) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + wayName);
            const std::string target = dir.file("range");
            CopyControl control;
            control.way = way;
            const SaveResult saved = save(open(row.source), row.offset, row.size, target, &control);
            ASSERT_TRUE(saved) << static_cast<int>(saved.failure) << " " << saved.error;
            const std::string bytes = readFile(target);
            ASSERT_EQ(bytes.size(), static_cast<std::size_t>(row.size));
            EXPECT_TRUE(bytes == expected(row.source, row.offset, row.size)) << "differs from dd's";
            EXPECT_EQ(control.copied.load(), row.size);
            if (holes && std::string(row.source) == "sparse") {
                EXPECT_LE(test::allocatedBytes(target), dataIn(row.offset, row.size) + 64 * 1024)
                    << "the holes were filled";
            }
            std::filesystem::remove(target);
        }
    }
    if (!holes) {
        std::printf("holes not checked: this file system keeps none\n");
    }
}

// Where the kernel cannot copy between the files (as it says in several words), the bytes go
// through reads and writes, with the same result.
TEST_F(RangeSave, WhereTheKernelCannotCopyReadsAndWritesGiveTheSameBytes) {
    const std::int64_t offset = 60000;
    const std::int64_t size = 14 * MiB;
    const std::string want = expected("sparse", offset, size);
    const int source = open("sparse");
    for (const int error : {EXDEV, ENOSYS, EOPNOTSUPP, EINVAL}) {
        SCOPED_TRACE(error);
        const std::string target = dir.file("range");
        const int status = test::runWithFaults({{SYS_copy_file_range, error}}, [&] {
            CopyControl control;
            control.way = CopyWay::InKernel;
            if (!save(source, offset, size, target, &control)) {
                return 1;
            }
            if (readFile(target) != want) {
                return 2;
            }
            return !holes || test::allocatedBytes(target) <= dataIn(offset, size) + 64 * 1024 ? 0
                                                                                              : 3;
        });
        if (status == test::FaultsUnavailable) {
            GTEST_SKIP() << "the system calls cannot be made to fail here";
        }
        EXPECT_EQ(status, 0) << "1: not saved; 2: other bytes than dd's; 3: holes filled";
        std::filesystem::remove(target);
    }
}

// The paths of the save, told apart by the inode under the name, with a range that crosses a
// hole: in place over a longer file, the hole's zeros must replace old bytes. Permissions only
// show for an ordinary user.
TEST_F(RangeSave, AnExistingTargetIsRenamedWrittenInPlaceOrRefused) {
    if (!test::runAsOrdinaryUser()) {
        return;
    }
    const std::int64_t offset = 60000;
    const std::int64_t size = 1 * MiB;
    const std::string want = expected("sparse", offset, size);
    const int source = open("sparse");
    enum class Path { Rename, InPlace, Refused };
    const struct {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        std::size_t oldSize;
        bool secondLink;
        bool throughSymlink;
        Path path;
    } rows[] = {
        {"plain file", 0755, 0640, 3000, false, false, Path::Rename},
        {"read-only file", 0755, 0444, 3000, false, false, Path::Refused},
        {"shorter file in a read-only folder", 0555, 0604, 3000, false, false, Path::InPlace},
        {"longer file in a read-only folder", 0555, 0604, 2 * MiB, false, false, Path::InPlace},
        {"file with a second hard link", 0755, 0644, 2 * MiB, true, false, Path::InPlace},
        {"file named by a symbolic link", 0755, 0600, 3000, false, true, Path::Rename},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = dir.file(row.name);
        std::filesystem::create_directory(folder);
        const std::string old(row.oldSize, 'o');
        const std::string file = dir.write(std::string(row.name) + "/region", old);
        if (row.secondLink) {
            ASSERT_EQ(::link(file.c_str(), (folder + "/other").c_str()), 0);
        }
        if (row.throughSymlink) {
            std::filesystem::create_symlink("region", folder + "/link");
        }
        ASSERT_EQ(::chmod(file.c_str(), row.fileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), row.folderMode), 0);
        const Names entriesBefore = entriesOf(folder);
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);

        const SaveResult saved =
            save(source, offset, size, row.throughSymlink ? folder + "/link" : file);

        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        const bool written = row.path != Path::Refused;
        EXPECT_EQ(saved.failure, written ? SaveFailure::None : SaveFailure::ReadOnly);
        EXPECT_TRUE(readFile(file) == (written ? want : old));
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino == before.st_ino, row.path != Path::Rename) << "the path taken";
        EXPECT_EQ(entriesOf(folder), entriesBefore) << "no temporary file is left";
        if (row.secondLink) {
            EXPECT_TRUE(readFile(folder + "/other") == want);
        }
        if (row.throughSymlink) {
            EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link"));
        }
        ::chmod(folder.c_str(), 0755);
    }
}

TEST_F(RangeSave, RefusesTheSourceAndWhatIsNoFileLeavingThemAsTheyWere) {
    const int source = open("dense");
    std::filesystem::create_symlink(dir.file("dense"), dir.file("link to source"));
    std::filesystem::create_symlink(dir.file("nothing"), dir.file("link to nothing"));
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0666), 0);
    const Names before = entriesOf(dir.path());
    const struct {
        std::string target;
        SaveFailure failure;
        int error;
    } rows[] = {
        {dir.file("dense"), SaveFailure::SourceFile, 0},
        {dir.file("link to source"), SaveFailure::SourceFile, 0},
        {dir.file("folder"), SaveFailure::Folder, 0},
        {dir.file("fifo"), SaveFailure::NotRegularFile, 0},
        {dir.file("link to nothing"), SaveFailure::NotRegularFile, 0},
        {dir.file("missing/range"), SaveFailure::SystemError, ENOENT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        const SaveResult saved = save(source, 0, DenseSize, row.target);
        EXPECT_EQ(saved.failure, row.failure);
        EXPECT_EQ(saved.error, row.error);
        EXPECT_EQ(entriesOf(dir.path()), before);
    }
    EXPECT_EQ(readFile(dir.file("dense")), test::patternBytes(DenseSize));
}

// A file size limit stops the copy in its middle as a full disk does (the signal for the
// oversized write ignored, so that the write fails). The old target stays on every path: the
// rename never happens, and in place the part past the old end is cut off again.
TEST_F(RangeSave, AFullDiskInTheMiddleLeavesTheOldTarget) {
    const int source = open("sparse");
    const std::string target = dir.write("target", "the old target");
    ASSERT_EQ(::link(target.c_str(), dir.file("second link").c_str()), 0);
    const Names before = entriesOf(dir.path());
    const struct {
        const char* name;
        std::string target;
        CopyWay way;
        std::vector<test::SystemCallFault> faults;
    } rows[] = {
        {"a new file, in the kernel", dir.file("new"), CopyWay::InKernel, {}},
        {"a new file, through a buffer", dir.file("new"), CopyWay::ThroughBuffer, {}},
        {"a new file, where the kernel cannot copy",
         dir.file("new"),
         CopyWay::InKernel,
         {{SYS_copy_file_range, ENOSYS}}},
        {"in place, in the kernel", target, CopyWay::InKernel, {}},
        {"in place, through a buffer", target, CopyWay::ThroughBuffer, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int status = test::runWithFaults(row.faults, [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{MiB, MiB};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                return 3;
            }
            CopyControl control;
            control.way = row.way;
            const SaveResult saved = save(source, 1 * MiB, 10'000'000, row.target, &control);
            if (saved.failure != SaveFailure::SystemError) {
                return 1;
            }
            return saved.error == EFBIG ? 0 : 2;
        });
        if (status == test::FaultsUnavailable) {
            GTEST_SKIP() << "the system calls cannot be made to fail here";
        }
        EXPECT_EQ(status, 0) << "1: saved or another failure; 2: another reason; 3: no limit";
        EXPECT_EQ(readFile(target), "the old target");
        EXPECT_EQ(entriesOf(dir.path()), before) << "a file was left";
    }
}

// A cancel leaves the target as it was, or absent, and nothing beside it: asked before the copy
// starts, and while it runs (as soon as the first block is copied).
TEST_F(RangeSave, ACancelLeavesTheTargetAsItWasAndNothingBeside) {
    const std::int64_t size = 12'000'000;
    ASSERT_TRUE(test::writeSparseFile(dir.file("long"), 64 * MiB, {{0, 64 * MiB}}));
    const int source = open("long");
    const std::string existing = dir.write("existing", "the old target");
    ASSERT_EQ(::link(existing.c_str(), dir.file("second link").c_str()), 0);
    const Names before = entriesOf(dir.path());
    for (const bool whileRunning : {false, true}) {
        for (const std::string& target : {dir.file("new"), existing}) {
            SCOPED_TRACE(target + (whileRunning ? ", while it runs" : ", before it starts"));
            CopyControl control;
            control.cancelRequested = !whileRunning;
            std::thread watcher;
            if (whileRunning) {
                watcher = std::thread([&control] {
                    while (control.copied.load() == 0) {
                        std::this_thread::yield();
                    }
                    control.cancelRequested = true;
                });
            }
            const SaveResult saved =
                save(source, 0, whileRunning ? 64 * MiB : size, target, &control);
            if (watcher.joinable()) {
                watcher.join();
            }
            EXPECT_EQ(saved.failure, SaveFailure::Cancelled);
            EXPECT_LT(control.copied.load(), whileRunning ? 64 * MiB : 1);
            EXPECT_EQ(readFile(existing), "the old target");
            EXPECT_EQ(entriesOf(dir.path()), before);
        }
    }
}

// A file with a second hard link is written in place. A cancel that comes before its first old
// byte is overwritten leaves it as it was; one that comes later lets the copy run to its end, so
// the file is never left half old and half new.
TEST_F(RangeSave, InPlaceACancelCountsOnlyBeforeTheOldBytesChange) {
    const std::int64_t size = 64 * MiB;
    ASSERT_TRUE(test::writeSparseFile(dir.file("source"), size, {{0, size}}));
    const int source = open("source");
    const std::string sourceBytes = readFile(dir.file("source"));
    for (const bool whileRunning : {false, true}) {
        SCOPED_TRACE(whileRunning ? "while it overwrites" : "before it starts");
        // Longer than the range, so every byte written is an old one.
        const std::string old(static_cast<std::size_t>(size + MiB), 'o');
        const std::string target = dir.write("target", old);
        const std::string second = dir.file("second link");
        std::filesystem::remove(second);
        ASSERT_EQ(::link(target.c_str(), second.c_str()), 0);
        CopyControl control;
        control.cancelRequested = !whileRunning;
        std::thread watcher;
        if (whileRunning) {
            watcher = std::thread([&control] {
                while (control.copied.load() == 0) {
                    std::this_thread::yield();
                }
                control.cancelRequested = true;
            });
        }
        const SaveResult saved = save(source, 0, size, target, &control);
        if (watcher.joinable()) {
            watcher.join();
        }
        if (whileRunning) {
            EXPECT_TRUE(saved) << static_cast<int>(saved.failure);
            EXPECT_TRUE(readFile(second) == sourceBytes) << "not the whole range";
        } else {
            EXPECT_EQ(saved.failure, SaveFailure::Cancelled);
            EXPECT_TRUE(readFile(second) == old) << "an old byte changed";
        }
    }
}

}  // namespace
}  // namespace tarvel
