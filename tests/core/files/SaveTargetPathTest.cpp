// The path a save takes: a new file, or an existing one renamed over, written in place or refused
// by what it is and who may write it; the open source under any name; and a full disk, which
// keeps the old file on either path.
#include "AsOrdinaryUser.h"
#include "SaveTargetFixture.h"
#include "engine/UserMessages.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <filesystem>
#include <string>

namespace tarvel {
namespace {

using test::patternBytes;
using test::readFile;
using test::SaveTarget;

const std::string& CouldNotSave = messages::CouldNotSave;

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

}  // namespace
}  // namespace tarvel
