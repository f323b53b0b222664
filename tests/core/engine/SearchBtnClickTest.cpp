// The search button's handler: what a search does to the region, the fields and the view, what it
// says when it finds nothing, and what a cancelled search leaves.
#include "CancellingWindow.h"
#include "EngineFixture.h"
#include "SearchTestBytes.h"
#include "engine/UserMessages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel {
namespace {

using test::patternBytes;
using test::TempDir;
using test::withText;

// Clicks the search button of an engine over files in a temporary folder and checks the region,
// the offset and size fields, the view and the window's log afterwards. The fixture's open() types
// a path and clears the log, so later comparisons see what the search did and in which order.
// Where silence matters the log is compared as a whole list, and one extra refresh or message
// fails the test. The search runs forward from the region's offset, that offset included. The last
// test builds its own engine on a window that cancels.
const std::string& NotFound = messages::TextNotFound;
const std::string& EnterText = messages::EnterSearchText;

// A file of `size` zero bytes that takes no disk space, with `text` at `at`. Empty when the
// file system cannot hold such a file.
std::string sparseFile(const TempDir& dir, std::int64_t size, std::int64_t at,
                       std::string_view text) {
    const std::string path = dir.file("sparse");
    // O_TRUNC empties what an earlier call left under the same name, so the file holds the text
    // once, at the new place alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {};
    }
    // ftruncate() sets the length without writing data, and the gap reads back as zero bytes. A
    // short pwrite() counts as a failure too, since its result must equal the text's length.
    const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                    ::pwrite(fd, text.data(), text.size(), static_cast<off_t>(at)) ==
                        static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok ? path : std::string();
}

class SearchBtnClickTest : public test::EngineFixture {
protected:
    // Opens `path` and forgets what the open did, so each test sees only the search.
    void open(const std::string& path) {
        engine.fileName().userEdit(path);
        ASSERT_TRUE(state().FileOpened) << path;
        window.clearLog();
    }
    // Searches as the window's button does in the default mode: the field's text, here ASCII,
    // looked for in the view's code page.
    void search(std::string_view text) {
        engine.SearchBtnClick(SearchQuery{std::u32string(text.begin(), text.end())});
    }
};

// The length 3 is given because a plain literal would end at its zero byte. The blank typed
// between the letters then matches the zero byte at 21, which the view shows as a blank.
TEST_F(SearchBtnClickTest, BlankInTheTextMatchesAZeroByte) {
    open(dir.write("source", withText(patternBytes(100), 20, std::string_view("a\0b", 3))));
    search("a b");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, 20);
    EXPECT_EQ(offsetEdit().text(), "20");
    EXPECT_EQ(window.viewText.substr(0, 3), "a b");
}

// The needle at 100 lies behind the start at 2000, and the search does not wrap round to it. The
// log also fixes an order: the busy cursor is gone before the box appears.
TEST_F(SearchBtnClickTest, OccurrenceOnlyBeforeTheOffsetIsNotFound) {
    open(dir.write("source", withText(patternBytes(5000), 100, "needle")));
    offsetEdit().setValue(2000);
    window.clearLog();
    search("needle");
    EXPECT_EQ(window.log, (std::vector<std::string>{"busy", "idle", "message:" + NotFound}));
    EXPECT_EQ(state().RegionOffset, 2000);
    EXPECT_EQ(state().RegionSize, 1000);
    EXPECT_EQ(offsetEdit().text(), "2000");
    EXPECT_EQ(sizeEdit().text(), "1000");
}

// The second click stays put because the button's search begins at the offset itself, 2000, and
// not one byte past it.
TEST_F(SearchBtnClickTest, OccurrenceAtTheOffsetChangesNothingAndIsFoundAgain) {
    const std::string bytes = withText(patternBytes(5000), 2000, "needle");
    open(dir.write("source", bytes));
    offsetEdit().setValue(2000);
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        window.clearLog();
        search("needle");
        // Only the search's own busy cursor: no message, no refresh of the view.
        EXPECT_EQ(window.log, (std::vector<std::string>{"busy", "idle"}));
        EXPECT_EQ(state().RegionOffset, 2000);
        EXPECT_EQ(offsetEdit().text(), "2000");
        EXPECT_EQ(window.viewText, bytes.substr(2000, 1000));
    }
}

// From 4500 only 5000 - 4500 = 500 bytes are left, so the size of 1000 shrinks to 500, and so does
// the largest size the field accepts. In hexadecimal 4500 is 1194 and 500 is 1F4.
TEST_F(SearchBtnClickTest, HitNearTheEndShortensTheRegionToTheRestOfTheFile) {
    const std::string bytes = withText(patternBytes(5000), 4500, "needle");
    open(dir.write("source", bytes));
    search("needle");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, 4500);
    EXPECT_EQ(state().RegionSize, 500);
    EXPECT_EQ(offsetEdit().text(), "4500");
    EXPECT_EQ(sizeEdit().text(), "500");
    EXPECT_EQ(sizeEdit().maxValue(), 500);
    EXPECT_EQ(window.text(LabelPort::Text::OffsetLabel), "(Hex : 00001194)");
    EXPECT_EQ(window.text(LabelPort::Text::SizeLabel), "(Hex : 000001F4)");
    EXPECT_EQ(window.viewText, bytes.substr(4500));
}

// Occurrences past and across the work buffer's length from where the search starts: the file is
// read in pieces that fit the buffer, and nothing may be lost between two of them.
TEST_F(SearchBtnClickTest, FindsOccurrencesBeyondAndAcrossTheWorkBuffersLength) {
    // With the start at 0, "across it" puts three of the six letters before the buffer's length
    // and three after it, so neither side holds the whole word.
    struct Case {
        const char* what;
        std::int64_t at;
    };
    for (const Case c :
         {Case{"beyond it", WorkBufferSize + 700}, Case{"across it", WorkBufferSize - 3}}) {
        SCOPED_TRACE(c.what);
        const std::string path = sparseFile(dir, WorkBufferSize + 2000, c.at, "needle");
        ASSERT_FALSE(path.empty());
        // Both rounds use the same path. Going through a name with no file behind it makes the
        // second open() a real change of file and not the same text typed again.
        engine.fileName().userEdit(dir.file("none"));
        open(path);
        offsetEdit().setValue(0);
        window.clearLog();
        search("needle");
        EXPECT_TRUE(window.messages.empty());
        EXPECT_EQ(state().RegionOffset, c.at);
        EXPECT_EQ(offsetEdit().text(), std::to_string(c.at));
        EXPECT_EQ(window.viewText.substr(0, 6), "needle");
    }
}

TEST_F(SearchBtnClickTest, FindsTheTrueOffsetBeyondFourGiB) {
    // 5 GiB is 5368709120 bytes, so the needle stands at 5368709020. Cut to 32 bits that offset
    // would read 1073741724. The LL makes the shift a 64-bit one; an int would overflow.
    constexpr std::int64_t Size = 5LL << 30;
    constexpr std::int64_t At = Size - 100;
    const std::string path = sparseFile(dir, Size, At, "needle");
    if (path.empty()) {
        GTEST_SKIP() << "the temporary folder cannot hold a sparse file of 5 GiB";
    }
    open(path);
    // Start two passes before the end rather than read 5 GiB of zeros.
    offsetEdit().setValue(Size - 15'000'000);
    search("needle");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, At);
    EXPECT_EQ(state().RegionSize, 100);
    EXPECT_EQ(offsetEdit().text(), "5368709020");
    // The region is the last 100 bytes: six letters and 94 zero bytes, which the view shows as
    // blanks.
    EXPECT_EQ(window.viewText, "needle" + std::string(94, ' '));
}

TEST_F(SearchBtnClickTest, NothingIsFoundInAnEmptyFile) {
    open(dir.write("empty", ""));
    search("a");
    EXPECT_EQ(window.messages, std::vector<std::string>{NotFound});
}

TEST_F(SearchBtnClickTest, LeftoversOfALongerFileAreNotSearched) {
    open(dir.write("long", withText(patternBytes(5000), 3000, "needle")));
    search("needle");
    // The second file is only 1000 bytes long, so a hit there could come only from bytes this
    // first search left in memory.
    ASSERT_EQ(state().RegionOffset, 3000);
    open(dir.write("short", patternBytes(1000)));
    search("needle");
    EXPECT_EQ(window.messages, std::vector<std::string>{NotFound});
}

TEST_F(SearchBtnClickTest, TextWithoutAByteInTheViewsCodePageIsNotFound) {
    open(dir.write("source", patternBytes(5000)));
    offsetEdit().setValue(2000);
    // The button has two entries: typed text, which the engine encodes itself, and bytes encoded
    // beforehand, where an empty optional stands for no bytes at all. Both must end in the same
    // message.
    const struct {
        const char* how;
        std::function<void()> click;
    } rows[] = {
        {"typed", [&] { engine.SearchBtnClick(SearchQuery{U"a\u65E5"}); }},
        {"already encoded", [&] { engine.SearchBtnClick(std::optional<std::string>()); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        window.messages.clear();
        window.clearLog();
        row.click();
        EXPECT_EQ(window.messages, std::vector<std::string>{NotFound});
        EXPECT_EQ(state().RegionOffset, 2000);
        EXPECT_EQ(window.viewReplacements, 0);
    }
}

// The empty text is noticed before it matters whether a file is open, so the box comes in both
// rounds.
TEST_F(SearchBtnClickTest, EmptyTextAsksForATextWithOrWithoutAFile) {
    search("");
    EXPECT_EQ(window.log, std::vector<std::string>{"message:" + EnterText});
    open(dir.write("source", patternBytes(5000)));
    search("");
    EXPECT_EQ(window.log, std::vector<std::string>{"message:" + EnterText});
    EXPECT_EQ(state().RegionOffset, 0);
}

TEST_F(SearchBtnClickTest, WithoutAnOpenFileNothingHappensAtAll) {
    search("needle");
    EXPECT_TRUE(window.log.empty());
    // The needle at 100 would move the offset from 0 if the closed file's bytes were still
    // searched.
    open(dir.write("source", withText(patternBytes(5000), 100, "needle")));
    engine.fileName().userEdit(dir.file("missing"));
    ASSERT_FALSE(state().FileOpened);
    window.clearLog();
    search("needle");
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(state().RegionOffset, 0);
}

// The search is announced with 5000 - 1000 = 4000 bytes. The window is declared before the engine
// built on it and so outlives it. Without the fixture the test supplies the work buffer and closes
// the source itself.
TEST(SearchBtnClickCancel, ACancelledSearchChangesNothingAndSaysNothing) {
    TempDir dir;
    test::CancellingWindow window;
    RegionEngine engine(window);
    engine.adoptWorkBuffer(allocateWorkBuffer());
    engine.fileName().userEdit(dir.write("source", withText(patternBytes(5000), 4500, "needle")));
    engine.offsetEdit().setValue(1000);
    window.clearLog();
    engine.SearchBtnClick(std::string("needle"));
    EXPECT_EQ(window.log, (std::vector<std::string>{"busy", "search of 4000", "idle"}));
    EXPECT_EQ(engine.state().RegionOffset, 1000);
    EXPECT_EQ(engine.state().RegionSize, 1000);
    EXPECT_EQ(engine.offsetEdit().text(), "1000");
    EXPECT_FALSE(engine.searchRunning());
    engine.closeSource();
}

}  // namespace
}  // namespace tarvel
