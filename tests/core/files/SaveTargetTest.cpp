// Where a save writes: a new file, or an existing one renamed over, written in place or refused
// by what it is and who may write it; and the targets that cannot be written, which must be left
// as they were with nothing beside them.
#include "AsOrdinaryUser.h"
#include "SaveFixture.h"
#include "SystemCallFaults.h"
#include "engine/UserMessages.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::patternBytes;
using test::readFile;

const std::string& CouldNotSave = messages::CouldNotSave;
using Text = LabelPort::Text;

class SaveTarget : public test::SaveFixture {
protected:
    std::string status() const { return window.text(Text::StatusBar1); }
};

// The temporary file beside the target has a name of its own length, so a target whose name is
// as long as the folder allows saves on the rename path like any other.
TEST_F(SaveTarget, ANameAsLongAsTheFolderAllowsSavesByRename) {
    const std::string bytes = patternBytes(10'000);
    openSource(bytes);
    chooseRegion(5000, 1000);
    const long longest = ::pathconf(dir.path().c_str(), _PC_NAME_MAX);
    const std::string name(longest > 0 && longest <= 4096 ? static_cast<std::size_t>(longest) : 255,
                           'n');
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "over an existing file" : "a new file");
        struct stat before {};
        if (exists) {
            ASSERT_EQ(::stat(dir.write(name, "the old region").c_str(), &before), 0);
        }
        saveTo(dir.file(name));
        EXPECT_EQ(window.messages, Names{});
        EXPECT_EQ(firstDifference(readFile(dir.file(name)), bytes.substr(5000, 1000)), -1);
        struct stat after {};
        ASSERT_EQ(::stat(dir.file(name).c_str(), &after), 0);
        if (exists) {
            EXPECT_NE(after.st_ino, before.st_ino) << "renamed over, not written in place";
        }
        EXPECT_EQ(folderEntries(), (Names{name, "source"})) << "no temporary file is left";
        std::filesystem::remove(dir.file(name));
    }
}

TEST_F(SaveTarget, RefusesTheOpenSourceFileUnderAnyName) {
    const std::string bytes = patternBytes(10'000);
    openSource(bytes);
    chooseRegion(5000, 1000);
    std::filesystem::create_symlink(dir.file("source"), dir.file("link"));
    for (const std::string& name :
         {dir.file("source"), dir.path() + "/./source", dir.file("link")}) {
        SCOPED_TRACE(name);
        saveTo(name);
        EXPECT_EQ(window.messages, Names{CouldNotSave});
        EXPECT_EQ(firstDifference(readFile(dir.file("source")), bytes), -1);
        EXPECT_EQ(folderEntries(), (Names{"link", "source"}));
    }
}

TEST_F(SaveTarget, ReportsAFolderItCannotWriteTo) {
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

// A save over an existing file takes one of three paths, told apart by the inode under the name:
// the rename gives the name a new one, writing in place keeps it, and a refusal changes nothing.
// Permissions only show for an ordinary user.
TEST_F(SaveTarget, AnExistingTargetIsRenamedWrittenInPlaceOrRefused) {
    if (!test::runAsOrdinaryUser()) {
        return;
    }
    const std::string bytes = patternBytes(10'000);
    openSource(bytes);
    chooseRegion(5000, 1000);
    const std::string old(3000, 'o');  // longer than the region, so it must also be cut
    enum class Path { Rename, InPlace, Refused };
    struct Row {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        bool secondLink;      // another name for the same file beside it
        bool throughSymlink;  // saved under a symbolic link that names it
        Path path;
    };
    const Row rows[] = {
        {"plain file", 0755, 0640, false, false, Path::Rename},
        {"read-only file", 0755, 0444, false, false, Path::Refused},
        {"writable file in a read-only folder", 0555, 0604, false, false, Path::InPlace},
        {"file with a second hard link", 0755, 0644, true, false, Path::InPlace},
        {"file named by a symbolic link", 0755, 0600, false, true, Path::Rename},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = dir.file(row.name);
        std::filesystem::create_directory(folder);
        const std::string file = dir.write(std::string(row.name) + "/region", old);
        if (row.secondLink) {
            ASSERT_EQ(::link(file.c_str(), (folder + "/other").c_str()), 0);
        }
        if (row.throughSymlink) {
            std::filesystem::create_symlink("region", folder + "/link");
        }
        ASSERT_EQ(::chmod(file.c_str(), row.fileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), row.folderMode), 0);
        const auto entriesBefore = entriesOf(folder);
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);

        saveTo(row.throughSymlink ? folder + "/link" : file);

        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        const bool saved = row.path != Path::Refused;
        EXPECT_EQ(window.messages, saved ? Names{} : Names{CouldNotSave});
        EXPECT_EQ(readFile(file), saved ? bytes.substr(5000, 1000) : old);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino == before.st_ino, row.path != Path::Rename) << "the path taken";
        EXPECT_EQ(entriesOf(folder), entriesBefore) << "no temporary file is left";
        if (row.secondLink) {
            EXPECT_EQ(readFile(folder + "/other"), bytes.substr(5000, 1000));
        }
        if (row.throughSymlink) {
            EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link"));
        }
        ::chmod(folder.c_str(), 0755);
    }
}

// Root saving over another user's file writes it in place: the file stays that user's.
TEST_F(SaveTarget, ASaveByRootOverAnotherUsersFileKeepsItsOwner) {
    const passwd* other = ::getpwnam("nobody");
    if (::geteuid() != 0 || other == nullptr) {
        GTEST_SKIP() << "needs root and the user nobody to own a file that root saves over";
    }
    openSource(patternBytes(10'000));
    chooseRegion(2000, 1000);
    const std::string target = dir.write("region", "the old region");
    ASSERT_EQ(::chown(target.c_str(), other->pw_uid, other->pw_gid), 0);
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    saveTo(target);
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(readFile(target), patternBytes(3000).substr(2000));
    EXPECT_EQ(after.st_uid, other->pw_uid);
    EXPECT_EQ(after.st_gid, other->pw_gid);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// A file size limit makes the write stop short as a full disk does (the signal for the oversized
// write ignored, as it must be for the write to fail rather than end the process). It is set in a
// child process so that this process keeps writing freely. On both paths the old file stays:
// the rename never happens, and writing in place writes the part past the old end first and cuts
// it off again.
TEST_F(SaveTarget, AFullDiskKeepsTheOldFileOnEitherPath) {
    if (!test::runAsOrdinaryUser()) {
        return;
    }
    openSource(patternBytes(10'000));
    chooseRegion(2000, 5000);
    const struct {
        const char* name;
        mode_t folderMode;
    } rows[] = {{"rename", 0755}, {"in place", 0555}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string folder = dir.file(row.name);
        std::filesystem::create_directory(folder);
        const std::string target = dir.write(std::string(row.name) + "/region", "the old region");
        ASSERT_EQ(::chmod(folder.c_str(), row.folderMode), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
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
        EXPECT_EQ(entriesOf(folder), Names{"region"});
        ::chmod(folder.c_str(), 0755);
    }
}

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
