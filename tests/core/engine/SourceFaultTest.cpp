// Real files that change or fail under the open source: shrinking, growing, replaced, deleted,
// unreadable, behind links, with awkward names, and save targets that cannot be written. Each
// ends in the program's own behaviour or its message; the view and the saved file hold only bytes
// that the file holds at that moment.
#include "AsOrdinaryUser.h"
#include "EngineFixture.h"
#include "engine/UserMessages.h"
#include "files/FileIo.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::patternBytes;
using test::readFile;
using Text = WindowPort::Text;
using Names = std::vector<std::string>;

const std::string& NotFound = messages::TextNotFound;
const std::string& CouldNotSave = messages::CouldNotSave;

class SourceFault : public test::EngineFixture {
protected:
    // Opens `bytes` as the file "source" and shows the region [offset, offset + size).
    std::string openSource(const std::string& bytes, std::int64_t offset, std::int64_t size) {
        const std::string path = dir.write("source", bytes);
        engine.fileName().userEdit(path);
        EXPECT_TRUE(state().FileOpened);
        sizeEdit().setValue(size);
        offsetEdit().setValue(offset);
        EXPECT_EQ(state().RegionOffset, offset);
        EXPECT_EQ(state().RegionSize, size);
        window.clearLog();
        return path;
    }

    // Refreshes the region at `offset` as the user would, by moving the offset field there; the
    // field is moved away first so that its text really changes.
    void refreshAt(std::int64_t offset) {
        window.clearLog();
        offsetEdit().setValue(offset + 1);
        offsetEdit().setValue(offset);
        ASSERT_EQ(state().RegionOffset, offset);
        ASSERT_GT(window.refreshes(), 0);
    }

    void search(const std::string& text) {
        window.messages.clear();
        engine.SearchBtnClick(text);
    }

    // Saves the region through the dialog, which answers `target`.
    void saveTo(const std::string& target) {
        window.messages.clear();
        window.saveAnswers.push_back(target);
        engine.SaveBtnClick();
    }

    std::vector<std::string> folderEntries(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

// `size` bytes, none of them zero and with no repeating pattern: with this fixed seed a piece of
// eight of them occurs only where it was taken, so a search finds exactly that place.
std::string distinctBytes(std::size_t size) {
    std::mt19937 random(static_cast<std::uint32_t>(size));
    std::uniform_int_distribution<int> byte(1, 255);
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(byte(random));
    }
    return bytes;
}

// Works in `folder` for as long as it lives.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
        : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(m_previous); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path m_previous;
};

// The bytes [offset, offset + count) of `bytes` that exist.
std::string existing(const std::string& bytes, std::size_t offset, std::size_t count) {
    return offset >= bytes.size() ? std::string() : bytes.substr(offset, count);
}

// A refresh reads only what is left of a shrunk source. The search and the save take the new
// size in first, as an open at the current region would, so both cover the file as it now is.
TEST_F(SourceFault, ShrinkingSourceShowsSearchesAndSavesOnlyWhatIsLeft) {
    const std::string bytes = distinctBytes(10'000);
    const std::string path = openSource(bytes, 5000, 1000);
    ASSERT_EQ(::truncate(path.c_str(), 5500), 0);

    refreshAt(5000);
    EXPECT_EQ(window.viewText, existing(bytes, 5000, 500));

    search(bytes.substr(5600, 8));
    EXPECT_EQ(window.messages, Names{NotFound}) << "text that was cut off is not found";
    EXPECT_EQ(window.text(Text::FileSizeEdit), "5500");
    EXPECT_EQ(state().RegionOffset, 4500) << "pulled back so the region ends at the new end";

    search(bytes.substr(5100, 8));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, 5100);
    EXPECT_EQ(window.viewText, existing(bytes, 5100, 400));

    saveTo(dir.file("region"));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(readFile(dir.file("region")), existing(bytes, 5100, 400));

    // Cut below the region's start, then to nothing: the region follows the end back and the
    // view and the saved file hold what is left there.
    for (const off_t length : {off_t{3000}, off_t{0}}) {
        SCOPED_TRACE(length);
        ASSERT_EQ(::truncate(path.c_str(), length), 0);
        saveTo(dir.file("region"));
        EXPECT_TRUE(window.messages.empty());
        const std::string left = bytes.substr(0, static_cast<std::size_t>(length));
        const std::string shown = existing(left, static_cast<std::size_t>(state().RegionOffset),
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
TEST_F(SourceFault, GrowingSourceIsSearchedAndSavedToItsNewEnd) {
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
    EXPECT_EQ(window.viewText, existing(bytes, 1000, 2000));

    search(bytes.substr(2990, 20));
    EXPECT_TRUE(window.messages.empty()) << "an occurrence across the old end is found";
    EXPECT_EQ(window.text(Text::FileSizeEdit), "6000");
    EXPECT_EQ(state().RegionOffset, 2990);
    EXPECT_EQ(window.viewText, existing(bytes, 2990, 2000));

    search(bytes.substr(4500, 8));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, 4500);
    EXPECT_EQ(state().RegionSize, 1500) << "the rest of the file";

    saveTo(dir.file("region"));
    EXPECT_EQ(readFile(dir.file("region")), existing(bytes, 4500, 1500));
}

// The open source keeps its bytes when its name is removed: the view, the search and the save go
// on with the file that was opened, and the status bar says that its name is gone.
TEST_F(SourceFault, DeletedSourceGoesOnWithTheOpenedFile) {
    const std::string bytes = distinctBytes(10'000);
    const std::string path = openSource(bytes, 2000, 1000);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    refreshAt(3000);
    EXPECT_EQ(window.viewText, existing(bytes, 3000, 1000));
    search(bytes.substr(7000, 8));
    EXPECT_EQ(state().RegionOffset, 7000);
    EXPECT_EQ(window.text(Text::StatusBar1), messages::FileGone);
    saveTo(dir.file("region"));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(readFile(dir.file("region")), existing(bytes, 7000, 1000));
}

// A name given to another file opens that file before the next search or save, as retyping the
// name would; the new file is the source then, so it is never saved over.
TEST_F(SourceFault, ReplacedSourceIsOpenedAgainBeforeASearchOrSave) {
    const std::string bytes = distinctBytes(10'000);
    const std::string other(4000, 'n');
    enum class Fault { RenamedOver, DeletedAndRecreated };
    for (const Fault fault : {Fault::RenamedOver, Fault::DeletedAndRecreated}) {
        SCOPED_TRACE(static_cast<int>(fault));
        const std::string path = openSource(bytes, 2000, 1000);
        switch (fault) {
            case Fault::RenamedOver:
                ASSERT_EQ(std::rename(dir.write("incoming", other).c_str(), path.c_str()), 0);
                break;
            case Fault::DeletedAndRecreated:
                ASSERT_EQ(::unlink(path.c_str()), 0);
                dir.write("source", other);
                break;
        }
        refreshAt(3000);
        EXPECT_EQ(window.viewText, existing(bytes, 3000, 1000)) << "a refresh reads the open file";
        search(bytes.substr(7000, 8));
        EXPECT_EQ(window.messages, Names{NotFound});
        EXPECT_EQ(window.text(Text::FileSizeEdit), "4000");
        EXPECT_EQ(window.viewText, std::string(1000, 'n'));
        saveTo(path);
        EXPECT_EQ(window.messages, Names{CouldNotSave});
        EXPECT_EQ(readFile(path), other);
        engine.fileName().userEdit("");
        ASSERT_FALSE(state().FileOpened);
        std::filesystem::remove(path);
    }
}

TEST_F(SourceFault, UnreadableSourceOpensNothing) {
    if (!test::runAsOrdinaryUser()) {
        return;
    }
    const std::string bytes = distinctBytes(5000);
    openSource(bytes, 0, 1000);
    const std::string locked = dir.write("locked", std::string(3000, 'l'));
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    engine.fileName().userEdit(locked);
    EXPECT_FALSE(state().FileOpened);
    EXPECT_EQ(window.text(Text::FileSizeEdit), "5000") << "the last file's size stays";
    EXPECT_EQ(window.viewText, existing(bytes, 0, 1000));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.text(Text::StatusBar1), messages::NoReadPermission);
}

// Permissions are checked when a file is opened; an open source whose permissions are taken away
// reads on.
TEST_F(SourceFault, PermissionsTakenFromTheOpenSourceChangeNothing) {
    const std::string bytes = distinctBytes(5000);
    const std::string path = openSource(bytes, 0, 1000);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    refreshAt(2000);
    EXPECT_EQ(window.viewText, existing(bytes, 2000, 1000));
    search(bytes.substr(3000, 8));
    EXPECT_EQ(state().RegionOffset, 3000);
}

// /proc/self/mem is a regular file whose reads fail at unmapped addresses such as 0: a source that
// opens but cannot be read.
TEST_F(SourceFault, SourceWhoseReadsFailShowsNothingAndSavesNothing) {
    const std::string mem = "/proc/self/mem";
    if (!fileio::isRegularFile(mem)) {
        GTEST_SKIP() << "no /proc here";
    }
    openPatternFile("before", 5000);
    engine.fileName().userEdit(mem);
    ASSERT_TRUE(state().FileOpened);
    EXPECT_EQ(window.viewText, "") << "nothing of the file before, nothing of the buffer";
    search("abc");
    EXPECT_EQ(window.messages, Names{NotFound});
    saveTo(dir.file("region"));
    EXPECT_EQ(window.messages, Names{CouldNotSave});
    EXPECT_EQ(folderEntries(dir.path()), Names{"before"});
}

TEST_F(SourceFault, SourceBehindALinkOpensTheFileItNames) {
    const std::string bytes = distinctBytes(5000);
    const std::string target = dir.write("target", bytes);
    std::filesystem::create_symlink(target, dir.file("link"));
    std::filesystem::create_symlink("link", dir.file("link-to-link"));
    std::filesystem::create_directory(dir.file("folder"));
    std::filesystem::create_symlink("folder", dir.file("link-to-folder"));
    std::filesystem::create_symlink("missing", dir.file("dangling"));
    std::filesystem::create_symlink("loop", dir.file("loop"));

    for (const char* link : {"link", "link-to-link"}) {
        SCOPED_TRACE(link);
        engine.fileName().userEdit(dir.file(link));
        ASSERT_TRUE(state().FileOpened);
        EXPECT_EQ(window.text(Text::FileSizeEdit), "5000") << "the size of the file, not the link";
        EXPECT_EQ(window.viewText, existing(bytes, 0, 1000));
        engine.fileName().userEdit("");
    }
    for (const char* link : {"link-to-folder", "dangling", "loop"}) {
        engine.fileName().userEdit(dir.file(link));
        EXPECT_FALSE(state().FileOpened) << link;
    }

    // Pointing the link elsewhere while it is open: a refresh still reads the open file, and
    // following the name opens the file the link now names.
    engine.fileName().userEdit(dir.file("link"));
    const std::string other = dir.write("other", std::string(2000, 'o'));
    std::filesystem::remove(dir.file("link"));
    std::filesystem::create_symlink(other, dir.file("link"));
    refreshAt(500);
    EXPECT_EQ(window.viewText, existing(bytes, 500, 1000));
    engine.FollowSource();
    EXPECT_EQ(window.text(Text::FileSizeEdit), "2000");
}

// Names that a shell or a command-line split would trip over, typed relative to the current folder
// so that a leading dash leads: they open as typed, and come back from an assignment (the settings
// restore) unless they hold one of the refused characters.
TEST_F(SourceFault, AwkwardNamesOpenAndSaveAsTyped) {
    const struct {
        const char* name;
        bool assignable;
    } rows[] = {
        {"with blank.bin", true},
        {"  blanks around  ", true},
        {"it's.bin", true},
        {"say \"hi\".bin", false},
        {"line\nbreak.bin", true},
        {"tab\there", true},
        {"Файл данных.bin", true},
        {"\xff\xfe latin1.bin", true},
        {"-rf", true},
        {"--", true},
        {"-", true},
        {"[x].bin", false},
    };
    const CurrentFolder inside(dir.path());
    std::size_t size = 100;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string bytes = distinctBytes(size += 10);
        dir.write(row.name, bytes);

        engine.fileName().userEdit(row.name);
        ASSERT_TRUE(state().FileOpened);
        EXPECT_EQ(window.viewText, bytes);

        engine.fileName().userEdit("");
        if (row.assignable) {
            engine.fileName().setFileName(row.name);
            EXPECT_EQ(engine.fileName().fileName(), row.name);
            EXPECT_TRUE(state().FileOpened);
            EXPECT_EQ(window.text(Text::FileSizeEdit), std::to_string(size));
        } else {
            EXPECT_THROW(engine.fileName().setFileName(row.name), InvalidFileName);
            EXPECT_FALSE(state().FileOpened);
        }

        engine.fileName().userEdit(row.name);
        const std::string target = dir.file(std::string("saved ") + row.name);
        saveTo(target);
        EXPECT_TRUE(window.messages.empty());
        EXPECT_EQ(readFile(target), bytes);
        EXPECT_EQ(readFile(dir.file(row.name)), bytes);
    }
}

TEST_F(SourceFault, SaveTargetsThatCannotBeWrittenLeaveNothingBehind) {
    const std::string bytes = distinctBytes(5000);
    openSource(bytes, 0, 1000);
    std::filesystem::create_directory(dir.file("folder"));
    const std::string tooLong(300, 'n');
    for (const std::string& target :
         {dir.file("missing/region"), dir.file("missing/deeper/region"), dir.file("folder"),
          dir.file(tooLong), dir.file("source/region")}) {
        SCOPED_TRACE(target);
        saveTo(target);
        EXPECT_EQ(window.messages, Names{CouldNotSave});
        EXPECT_EQ(folderEntries(dir.path()), (Names{"folder", "source"}));
        EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder")));
    }
    EXPECT_EQ(readFile(dir.file("source")), bytes);
}

// An entry that is not a regular file is refused and stays what it was. It is never opened:
// opening a FIFO with no reader would hang the window, and opening a device may act on it. Run
// by root (in CI) and by an ordinary user: root's rename over any of them would succeed, so only
// the refusal keeps them; only root can make a device.
class SaveOverAnEntryThatIsNoFile : public SourceFault {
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
    openSource(distinctBytes(5000), 1000, 1000);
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
    EXPECT_EQ(folderEntries(dir.path()).size(), entries) << "no temporary file is left";
}

}  // namespace
}  // namespace tarvel
