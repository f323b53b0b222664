// The targets a save cannot write, which must be left as they were with nothing beside them, and
// the reason each refusal or failed write gives in the status bar until a save succeeds.
#include "AsOrdinaryUser.h"
#include "SaveTargetFixture.h"
#include "SystemCallFaults.h"
#include "engine/UserMessages.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace tarvel {
namespace {

using test::patternBytes;
using test::readFile;
using test::SaveTarget;

const std::string& CouldNotSave = messages::CouldNotSave;
using Text = LabelPort::Text;

TEST_F(SaveTarget, SaveTargetsThatCannotBeWrittenLeaveNothingBehind) {
    const std::string bytes = patternBytes(5000);
    openSource(bytes);
    std::filesystem::create_directory(dir.file("folder"));
    const std::string tooLong(300, 'n');
    for (const std::string& target :
         {dir.file("missing/region"), dir.file("missing/deeper/region"), dir.file("folder"),
          dir.file(tooLong), dir.file("source/region")}) {
        SCOPED_TRACE(target);
        saveTo(target);
        EXPECT_EQ(window.messages, Names{CouldNotSave});
        EXPECT_EQ(folderEntries(), (Names{"folder", "source"}));
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder")));
    }
    EXPECT_EQ(readFile(dir.file("source")), bytes);
}

// An entry that is not a regular file is refused and stays what it was. It is never opened:
// opening a FIFO with no reader would hang the window, and opening a device may act on it. Run
// by root (in CI) and by an ordinary user: root's rename over any of them would succeed, so only
// the refusal keeps them; only root can make a device.
class SaveOverAnEntryThatIsNoFile : public SaveTarget {
protected:
    void expectEachRefusedAndKept();
};

TEST_F(SaveOverAnEntryThatIsNoFile, LeavesItAsItWas) {
    expectEachRefusedAndKept();
}

TEST_F(SaveOverAnEntryThatIsNoFile, LeavesItAsItWasForAnOrdinaryUser) {
    if (test::runAsOrdinaryUser()) {
        expectEachRefusedAndKept();
    }
}

void SaveOverAnEntryThatIsNoFile::expectEachRefusedAndKept() {
    openSource(patternBytes(5000));
    chooseRegion(1000, 1000);
    using Kind = std::filesystem::file_type;
    struct Row {
        const char* name;
        Kind kind;
        bool (*make)(const std::string& path);
    };
    const Row rows[] = {
        {"fifo", Kind::fifo, [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; }},
        {"socket", Kind::socket,
         [](const std::string& p) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             p.copy(address.sun_path, sizeof address.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound =
                 ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         }},
        // The same numbers as /dev/null; only root may make one, where the file system allows.
        {"device", Kind::character,
         [](const std::string& p) {
             return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
         }},
        {"link to nothing", Kind::symlink,
         [](const std::string& p) { return ::symlink((p + "-missing").c_str(), p.c_str()) == 0; }},
    };
    std::size_t entries = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.file(row.name);
        if (!row.make(path)) {
            std::printf("not tried: a %s cannot be made here\n", row.name);
            continue;
        }
        ++entries;
        saveTo(path);
        EXPECT_EQ(window.messages, Names{CouldNotSave});
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), row.kind);
    }
    EXPECT_EQ(folderEntries().size(), entries) << "no temporary file is left";
}

// Every refusal shows the one box and says in the status bar why. Run by root and by an
// ordinary user: some refusals only show for the latter.
class SaveRefusal : public SaveTarget {
protected:
    void expectEachToSayWhy();
};

TEST_F(SaveRefusal, SaysWhyInTheStatusBar) {
    expectEachToSayWhy();
}

TEST_F(SaveRefusal, SaysWhyInTheStatusBarForAnOrdinaryUser) {
    if (test::runAsOrdinaryUser()) {
        expectEachToSayWhy();
    }
}

void SaveRefusal::expectEachToSayWhy() {
    openSource(patternBytes(5000));
    chooseRegion(1000, 1000);
    const bool root = ::geteuid() == 0;
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0666), 0);
    std::filesystem::create_symlink(dir.file("source"), dir.file("link to source"));
    std::filesystem::create_symlink(dir.file("nothing"), dir.file("link to nothing"));
    const std::string readOnly = dir.write("read-only", "old");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    std::filesystem::create_directory(dir.file("locked"));
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0555), 0);
    const struct {
        std::string target;
        const std::string& reason;
        bool onlyForAnOrdinaryUser;
    } rows[] = {
        {dir.file("source"), messages::IsTheSourceFile, false},
        {dir.file("link to source"), messages::IsTheSourceFile, false},
        {dir.file("fifo"), messages::NotARegularFile, false},
        {dir.file("link to nothing"), messages::NotARegularFile, false},
        {dir.file("folder"), messages::IsAFolder, false},
        {dir.file("missing/region"), messages::FolderNotFound, false},
        {dir.file("source/region"), messages::FolderNotFound, false},
        {dir.file(std::string(300, 'n')), messages::NameTooLong, false},
        {readOnly, messages::ReadOnlyFile, true},
        {dir.file("locked/region"), messages::NoWritePermission, true},
    };
    for (const auto& row : rows) {
        if (row.onlyForAnOrdinaryUser && root) {
            continue;
        }
        SCOPED_TRACE(row.target);
        saveTo(row.target);
        EXPECT_EQ(window.messages, Names{CouldNotSave});
        EXPECT_EQ(status(), row.reason);
    }
    ::chmod(dir.file("locked").c_str(), 0755);
}

// A full disk, a quota, a failing disk, and a reason without words of its own, on both ways of
// writing: each fault is made in a child process (seccomp), which reports through its status.
TEST_F(SaveTarget, AFailedWriteSaysWhyInTheStatusBar) {
    openSource(patternBytes(5000));
    chooseRegion(1000, 1000);
    // A second link sends the save to write in place.
    const std::string linked = dir.write("linked", "old");
    ASSERT_EQ(::link(linked.c_str(), dir.file("other name").c_str()), 0);
    const std::uint32_t firstFileHandle = 3;
    const struct {
        const char* name;
        std::string target;
        test::SystemCallFault fault;
        std::string reason;
    } rows[] = {
        {"full disk",
         dir.file("new"),
         {SYS_write, ENOSPC, 0, 0, firstFileHandle},
         messages::NoSpaceOnDisk},
        {"quota",
         dir.file("new"),
         {SYS_write, EDQUOT, 0, 0, firstFileHandle},
         messages::NoSpaceOnDisk},
        {"full disk, in place", linked, {SYS_fallocate, ENOSPC}, messages::NoSpaceOnDisk},
        {"failing disk", dir.file("new"), {SYS_fdatasync, EIO}, messages::WriteError},
        {"read-only disk", dir.file("new"), {SYS_openat, EROFS}, messages::ReadOnlyDisk},
        {"another reason",
         dir.file("new"),
         {SYS_fdatasync, EBADMSG},
         "Файл не сохраняется (ошибка " + std::to_string(EBADMSG) + ")"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int status = test::runWithFaults({row.fault}, [&] {
            saveTo(row.target);
            if (window.messages != Names{CouldNotSave}) {
                return 1;
            }
            return window.text(Text::StatusBar1) == row.reason ? 0 : 2;
        });
        if (status == test::FaultsUnavailable) {
            GTEST_SKIP() << "the system calls cannot be made to fail here";
        }
        EXPECT_EQ(status, 0) << "1: no box; 2: another reason";
        EXPECT_EQ(readFile(linked), "old");
        EXPECT_FALSE(std::filesystem::exists(dir.file("new")));
    }
}

// The reason stays while the open file changes, until a save succeeds; the status then says
// again what it says of the open file.
TEST_F(SaveTarget, TheReasonStaysUntilASaveSucceeds) {
    const std::string bytes = patternBytes(5000);
    openSource(bytes);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0666), 0);
    saveTo(dir.file("fifo"));
    EXPECT_EQ(status(), messages::NotARegularFile);
    {
        std::FILE* grow = std::fopen(dir.file("source").c_str(), "ab");
        ASSERT_NE(grow, nullptr);
        std::fputs("more", grow);
        std::fclose(grow);
    }
    engine.FollowSource();
    ASSERT_EQ(state().SourceSize, 5004);
    EXPECT_EQ(status(), messages::NotARegularFile) << "a change of the file wiped the reason";
    saveTo(dir.file("region"));
    EXPECT_EQ(window.messages, Names{});
    EXPECT_EQ(status(), "");

    ASSERT_EQ(std::rename(dir.file("source").c_str(), dir.file("source.1").c_str()), 0);
    engine.FollowSource();
    ASSERT_EQ(status(), messages::FileGone);
    saveTo(dir.file("fifo"));
    EXPECT_EQ(status(), messages::NotARegularFile);
    saveTo(dir.file("region"));
    EXPECT_EQ(status(), messages::FileGone) << "the open file's name is still gone";
}

}  // namespace
}  // namespace tarvel
