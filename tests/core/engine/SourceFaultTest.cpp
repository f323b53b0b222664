// Sources that are hard to open or read: unreadable, with their permissions taken away, failing
// their reads, behind links, with awkward names. Each ends in the program's own behaviour or its
// message; the view and the saved file hold only bytes that the file holds at that moment.
#include "AsOrdinaryUser.h"
#include "SourceFixture.h"
#include "engine/UserMessages.h"
#include "files/FileInfo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tarvel {
namespace {

using test::distinctBytes;
using test::existingBytes;
using test::readFile;
using Text = LabelPort::Text;
using Names = std::vector<std::string>;

const std::string& NotFound = messages::TextNotFound;
const std::string& CouldNotSave = messages::CouldNotSave;

class SourceFault : public test::SourceFixture {};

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

TEST_F(SourceFault, UnreadableSourceOpensNothing) {
    if (!test::runAsOrdinaryUser()) {
        return;
    }
    const std::string bytes = distinctBytes(5000);
    openSourceAt(bytes, 0, 1000);
    const std::string locked = dir.write("locked", std::string(3000, 'l'));
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    engine.fileName().userEdit(locked);
    EXPECT_FALSE(state().FileOpened);
    EXPECT_EQ(window.text(Text::FileSizeEdit), "5000") << "the last file's size stays";
    EXPECT_EQ(window.viewText, existingBytes(bytes, 0, 1000));
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.text(Text::StatusBar1), messages::NoReadPermission);
}

// Permissions are checked when a file is opened; an open source whose permissions are taken away
// reads on.
TEST_F(SourceFault, PermissionsTakenFromTheOpenSourceChangeNothing) {
    const std::string bytes = distinctBytes(5000);
    const std::string path = openSourceAt(bytes, 0, 1000);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    refreshAt(2000);
    EXPECT_EQ(window.viewText, existingBytes(bytes, 2000, 1000));
    search(bytes.substr(3000, 8));
    EXPECT_EQ(state().RegionOffset, 3000);
}

// /proc/self/mem is a regular file whose reads fail at unmapped addresses such as 0: a source that
// opens but cannot be read.
TEST_F(SourceFault, SourceWhoseReadsFailShowsNothingFindsNothingAndSavesNothing) {
    const std::string mem = "/proc/self/mem";
    if (!fileio::isRegularFile(mem)) {
        GTEST_SKIP() << "no /proc here";
    }
    openPatternFile("before", 5000);
    engine.fileName().userEdit(mem);
    ASSERT_TRUE(state().FileOpened);
    EXPECT_EQ(window.viewText, "") << "nothing of the file before, nothing of the buffer";
    // A read that fails is no "not found": the bytes it could not read may hold the text.
    search("abc");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(window.text(Text::StatusBar1), messages::ReadError);
    saveTo(dir.file("region"));
    EXPECT_EQ(window.messages, Names{CouldNotSave});
    EXPECT_EQ(folderEntries(), Names{"before"});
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
        EXPECT_EQ(window.viewText, existingBytes(bytes, 0, 1000));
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
    EXPECT_EQ(window.viewText, existingBytes(bytes, 500, 1000));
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

}  // namespace
}  // namespace tarvel
