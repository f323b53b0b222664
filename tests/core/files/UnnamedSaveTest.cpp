// A save's new file has no name until it is complete, where the file system allows: a save killed
// at any moment leaves the old target or the new one and nothing else. Elsewhere it is written
// under a temporary name as before.
#include "AsOrdinaryUser.h"
#include "SystemCallFaults.h"
#include "TempDir.h"
#include "files/FileHandle.h"
#include "files/OpenedSource.h"
#include "files/RegionSaver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using Names = std::vector<std::string>;
using test::patternBytes;
using test::readFile;

// O_TMPFILE without the O_DIRECTORY it carries: the bit that asks for a file without a name.
constexpr std::uint32_t UnnamedBit = O_TMPFILE & ~O_DIRECTORY;

class UnnamedSave : public ::testing::Test {
protected:
    void SetUp() override {
        sourceFile = fileio::FileHandle(fileio::openSource(dir.write("source", Bytes)).handle);
        source = sourceFile.get();
        ASSERT_GE(source, 0);
    }

    // Saves the region [1000, 3000) of the source to `target`.
    SaveResult save(const std::string& target, const std::function<void()>& beforeNaming = {}) {
        int targetHandle = -1;
        return saveRegion(source, 1000, 2000, buffer.data(),
                          static_cast<std::int64_t>(buffer.size()), target, targetHandle,
                          beforeNaming);
    }
    static std::string region() { return Bytes.substr(1000, 2000); }

    Names entries() const {
        Names names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    bool anyTemporaryName() const {
        const Names names = entries();
        return std::any_of(names.begin(), names.end(),
                           [](const std::string& name) { return name.rfind(".tarvel-", 0) == 0; });
    }

    void expectAKilledSaveLeavesNothing();

    inline static const std::string Bytes = patternBytes(5000);
    test::TempDir dir;
    fileio::FileHandle sourceFile;
    int source = -1;
    std::vector<char> buffer = std::vector<char>(10'000);
};

// The save is killed at its last moment before the new file takes the target's name: the folder
// holds what it held before, and the old target is whole. The kill is a child's _exit, which
// leaves everything as a killed process would.
void UnnamedSave::expectAKilledSaveLeavesNothing() {
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "over an existing file" : "a new file");
        const std::string target = dir.file("region");
        if (exists) {
            dir.write("region", "the old region");
        }
        const Names before = entries();
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            save(target, [&] { ::_exit(entries() == before ? 0 : 1); });
            ::_exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "1: a named file stood beside the target; 2: the save never got there";
        EXPECT_EQ(entries(), before);
        if (exists) {
            EXPECT_EQ(readFile(target), "the old region");
        }

        // And the same save, not killed, gives the target its new bytes and nothing else.
        EXPECT_TRUE(save(target));
        EXPECT_EQ(readFile(target), region());
        EXPECT_EQ(entries(), (Names{"region", "source"}));
        std::filesystem::remove(target);
    }
}

TEST_F(UnnamedSave, AKilledSaveLeavesTheOldTargetAndNothingBeside) {
    expectAKilledSaveLeavesNothing();
}

// A file without a name gets one through /proc/self/fd, which needs no privilege.
TEST_F(UnnamedSave, AKilledSaveLeavesTheOldTargetAndNothingBesideForAnOrdinaryUser) {
    if (test::runAsOrdinaryUser()) {
        expectAKilledSaveLeavesNothing();
    }
}

// Where the file system makes no file without a name (as the kernel says in different words),
// or the file cannot be given one (no /proc and no privilege), the save goes the old way, through
// a temporary name, and still gives the target exactly the region with nothing left beside it.
TEST_F(UnnamedSave, WhereNoFileWithoutANameCanBeMadeTheSaveGoesThroughATemporaryName) {
    const struct {
        const char* name;
        test::SystemCallFault fault;
    } rows[] = {
        {"file system without them", {SYS_openat, EOPNOTSUPP, 2, UnnamedBit}},
        {"kernel that knows no O_TMPFILE", {SYS_openat, EISDIR, 2, UnnamedBit}},
        {"flag refused", {SYS_openat, EINVAL, 2, UnnamedBit}},
        {"no /proc", {SYS_linkat, ENOENT}},
        {"link refused", {SYS_linkat, EPERM}},
    };
    for (const auto& row : rows) {
        for (const bool exists : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (exists ? ", over an existing file" : ""));
            const std::string target = dir.file("region");
            if (exists) {
                dir.write("region", "the old region");
                ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
            }
            const int status = test::runWithFaults({row.fault}, [&] {
                bool temporarySeen = false;
                if (!save(target, [&] { temporarySeen = temporarySeen || anyTemporaryName(); })) {
                    return 1;
                }
                struct stat st {};
                if (::stat(target.c_str(), &st) != 0 || (exists && (st.st_mode & 07777) != 0640)) {
                    return 2;
                }
                if (readFile(target) != region() || entries() != Names{"region", "source"}) {
                    return 3;
                }
                return temporarySeen ? 0 : 4;
            });
            if (status == test::FaultsUnavailable) {
                GTEST_SKIP() << "the system calls cannot be made to fail here";
            }
            EXPECT_EQ(status, 0) << "1: not saved; 2: the old mode was lost; 3: wrong bytes or "
                                    "entries; 4: no temporary name was used";
            std::filesystem::remove(target);
        }
    }
}

}  // namespace
}  // namespace tarvel
