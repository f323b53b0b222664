// Opening a source file: the size texts, the pull-back of the offset and the one refresh.
#include "EngineFixture.h"
#include "engine/UserMessages.h"
#include "files/RegionBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace tarvel {
namespace {

using Text = LabelPort::Text;

class FileOpening : public test::EngineFixture {};

// The region starts as 1000 bytes from offset 0. The largest offset is that of the last byte, 4999
// for 5000 bytes.
TEST_F(FileOpening, FirstFileShowsSizeAndFirstRegion) {
    openPatternFile("a.bin", 5000);
    EXPECT_TRUE(state().FileOpened);
    EXPECT_EQ(window.text(Text::FileSizeEdit), "5000");
    EXPECT_EQ(window.text(Text::FileSizeLabel), "(Hex : 00001388)");
    EXPECT_EQ(offsetEdit().text(), "0");
    EXPECT_EQ(offsetEdit().maxValue(), 4999);
    EXPECT_EQ(sizeEdit().maxValue(), WorkBufferSize) << "the size field keeps its range";
    EXPECT_EQ(window.refreshes(), 1);
    EXPECT_EQ(window.viewText, patternSlice(0, 1000));
}

// The region at 7000 with 1000 bytes would end past 5000, so the offset falls to 5000 - 1000 =
// 4000. The size limit becomes what is left from there, 1000.
TEST_F(FileOpening, ShorterFilePullsTheOffsetBackWithOneRefresh) {
    openPatternFile("long.bin", 10000);
    offsetEdit().setValue(7000);
    // From here on only the refreshes of the second open are counted.
    window.clearLog();
    openPatternFile("short.bin", 5000);
    EXPECT_EQ(offsetEdit().text(), "4000");
    EXPECT_EQ(state().RegionOffset, 4000);
    EXPECT_EQ(sizeEdit().maxValue(), 1000);
    EXPECT_EQ(offsetEdit().maxValue(), 4999);
    EXPECT_EQ(window.refreshes(), 1) << "the nested handler's refresh shows nothing";
    EXPECT_EQ(window.viewText, patternSlice(4000, 1000));
}

// The offset is already 0 and has nowhere to be pulled back to, so the size of 1000 is kept
// although the file has 500 bytes. The next test starts from an offset past the end and there the
// size is lowered too.
TEST_F(FileOpening, FileShorterThanTheRegionShowsOnlyItsBytes) {
    openPatternFile("long.bin", 10000);
    openPatternFile("short.bin", 500);
    EXPECT_EQ(offsetEdit().text(), "0");
    EXPECT_EQ(state().RegionSize, 1000) << "the region reaches past the end";
    EXPECT_EQ(sizeEdit().text(), "1000");
    EXPECT_EQ(offsetEdit().maxValue(), 499);
    EXPECT_EQ(window.viewText, patternSlice(0, 500)) << "never the buffer's leftovers";
}

// Offset 2000 lies past the 500 bytes. Even at offset 0 the region of 1000 would not fit, so both
// fields are corrected, yet the view refreshes once.
TEST_F(FileOpening, OffsetBeyondAShortFileLowersTheSize) {
    openPatternFile("long.bin", 10000);
    offsetEdit().setValue(2000);
    window.clearLog();
    openPatternFile("short.bin", 500);
    EXPECT_EQ(offsetEdit().text(), "0");
    EXPECT_EQ(sizeEdit().text(), "500");
    EXPECT_EQ(state().RegionSize, 500);
    EXPECT_EQ(window.refreshes(), 1);
    EXPECT_EQ(window.viewText, patternSlice(0, 500));
}

// The largest offset stays 0 for an empty file, where size - 1 would be -1.
TEST_F(FileOpening, EmptyAndOneByteFiles) {
    const struct {
        std::int64_t size;
        const char* sizeText;
        const char* hex;
    } rows[] = {{0, "0", "(Hex : 00000000)"}, {1, "1", "(Hex : 00000001)"}};
    for (const auto& row : rows) {
        openPatternFile("f" + std::to_string(row.size), row.size);
        EXPECT_TRUE(state().FileOpened);
        EXPECT_EQ(window.text(Text::FileSizeEdit), row.sizeText);
        EXPECT_EQ(window.text(Text::FileSizeLabel), row.hex);
        EXPECT_EQ(offsetEdit().maxValue(), 0);
        EXPECT_EQ(window.viewText, patternSlice(0, row.size));
    }
}

// The size shown is that of the file opened, even when its name is given to another file or
// removed right after the open: the window starts watching the name just then, and this test
// changes the file there.
TEST_F(FileOpening, SizeIsTheOpenedFilesWhateverHappensToItsNameMeanwhile) {
    const struct {
        const char* change;
        bool replace;
    } rows[] = {{"replaced by a rename", true}, {"deleted", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        const std::string path = dir.file("source");
        // Names other than the source's are passed over, so the file is changed only when the
        // watch on it begins.
        window.onFollow = [&](const std::string& name) {
            if (name != path) {
                return;
            }
            // After the rename the name leads to a file of 3000 bytes, while the opened one still
            // has 5000. A size looked up by name would therefore show as 3000; in the other row
            // the lookup would find nothing.
            if (row.replace) {
                EXPECT_EQ(
                    std::rename(dir.write("other", std::string(3000, 'o')).c_str(), path.c_str()),
                    0);
            } else {
                EXPECT_EQ(::unlink(path.c_str()), 0);
            }
        };
        openPatternFile("source", 5000);
        // The callback holds references to this pass's path and row, so it must be gone before
        // they are.
        window.onFollow = nullptr;
        ASSERT_TRUE(state().FileOpened);
        EXPECT_EQ(window.text(Text::FileSizeEdit), "5000");
        EXPECT_EQ(window.text(Text::FileSizeLabel), "(Hex : 00001388)");
        EXPECT_EQ(offsetEdit().maxValue(), 4999);
        EXPECT_EQ(window.viewText, patternSlice(0, 1000));
        // Closes the file, so the next row opens it afresh under the same name.
        engine.fileName().userEdit("");
        // In the deleted row the name is already gone; remove then just returns false.
        std::filesystem::remove(path);
    }
}

// A name that opens nothing closes the open file and changes nothing else, but the status bar
// says why, until a name opens again. An empty field names nothing, so it has nothing to say.
TEST_F(FileOpening, NamesThatOpenNothingCloseTheFileKeepTheViewAndSayWhy) {
    const std::string opened = openPatternFile("a.bin", 5000);
    const std::string fifo = dir.file("pipe");
    // A plain blocking open of a pipe for reading waits for a writer, and there is none here, so
    // such an open would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A link that points to itself can never be resolved; this is the case behind the status about
    // links in a circle.
    std::filesystem::create_symlink("loop", dir.file("loop"));
    // A path below a regular file, opened + "/inside", is reported like a missing one. The
    // 300-letter name is over the 255 bytes that common file systems allow for one name.
    const struct {
        std::string name;
        std::string status;
    } rows[] = {
        {dir.path(), messages::IsAFolder},
        {fifo, messages::NotARegularFile},
        {"/dev/null", messages::NotARegularFile},
        {dir.file("missing"), messages::FileNotFound},
        {opened + "/inside", messages::FileNotFound},
        {dir.file("loop"), "Ссылки на файл замкнуты в круг"},
        {dir.file(std::string(300, 'n')), "Слишком длинное имя файла"},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        engine.fileName().userEdit(row.name);
        EXPECT_FALSE(state().FileOpened);
        EXPECT_EQ(window.text(Text::StatusBar1), row.status);
        EXPECT_EQ(window.text(Text::FileSizeEdit), "5000");
        EXPECT_EQ(window.viewText, patternSlice(0, 1000));
        EXPECT_TRUE(window.messages.empty());
        // Opening the good file again shows that the status clears.
        engine.fileName().userEdit(opened);
        ASSERT_TRUE(state().FileOpened);
        EXPECT_EQ(window.text(Text::StatusBar1), "") << "empty again once a file opens";
        // A name that opens nothing closes the file again. After the last row this is the state
        // that the offset write below the loop relies on.
        engine.fileName().userEdit("x");
    }
    window.clearLog();
    offsetEdit().setValue(1000);
    EXPECT_EQ(window.refreshes(), 0) << "no refresh while no file is open";
    EXPECT_EQ(window.viewText, patternSlice(0, 1000));
}

// The two files differ in length, so the size shown tells which one was opened.
TEST_F(FileOpening, QuotedPathAndPathFollowedByWordsOpen) {
    const std::string spaced = dir.write("my file.bin", test::patternBytes(3000));
    const std::string plain = dir.write("plain.bin", test::patternBytes(2000));
    engine.fileName().userEdit('"' + spaced + '"');
    EXPECT_EQ(window.text(Text::FileSizeEdit), "3000");
    engine.fileName().userEdit(plain + " some words");
    EXPECT_EQ(window.text(Text::FileSizeEdit), "2000");
    EXPECT_TRUE(state().FileOpened);
}

TEST_F(FileOpening, SparseFileAbove4GiBShowsItsTrueSize) {
    const std::string path = dir.file("sparse.bin");
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 5 * 2^30 is 5368709120, or 0x140000000, which does not fit in 32 bits.
    const std::int64_t size = 5LL << 30;
    // ftruncate sets the length without writing data, so the file takes up almost no disk space.
    // The result is kept until the descriptor is closed, and a file system that refuses the length
    // skips the test.
    const bool grown = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    if (!grown) {
        GTEST_SKIP() << "this file system cannot hold a sparse 5 GiB file";
    }
    engine.fileName().userEdit(path);
    EXPECT_EQ(window.text(Text::FileSizeEdit), "5368709120");
    EXPECT_EQ(window.text(Text::FileSizeLabel), "(Hex : 140000000)");
    EXPECT_EQ(offsetEdit().maxValue(), size - 1);
    offsetEdit().setValue(size - 10);
    EXPECT_EQ(state().RegionOffset, size - 1000) << "pulled back so the region ends at the end";
    // The unwritten part of the file reads as zero bytes, and each zero is shown as a blank.
    EXPECT_EQ(window.viewText, std::string(1000, ' '));
}

// The file is read again and the refresh counts, but equal bytes must not replace the text in the
// view.
TEST_F(FileOpening, RefreshTwiceLeavesTheViewUntouched) {
    openPatternFile("a.bin", 5000);
    window.clearLog();
    engine.ShowRegion();
    EXPECT_EQ(window.refreshes(), 1);
    EXPECT_EQ(window.viewReplacements, 0);
}

TEST_F(FileOpening, ARegionOfManyPiecesIsShownWholeAndIndexedOnlyWhenItChanges) {
    const auto piece = static_cast<std::size_t>(RegionPieceBytes);
    // Three full pieces and a short one, so four ends are expected below.
    const std::int64_t size = 3 * RegionPieceBytes + 777;
    const std::string path = openPatternFile("a.bin", size);
    sizeEdit().setValue(size);
    // Compared inside EXPECT_TRUE so that a failure does not print these long texts.
    EXPECT_TRUE(window.viewText == patternSlice(0, size));
    EXPECT_EQ(window.preparedEnds, (std::vector<std::size_t>{piece, 2 * piece, 3 * piece,
                                                             static_cast<std::size_t>(size)}));
    window.clearLog();
    window.preparedEnds.clear();
    engine.ShowRegion();
    EXPECT_EQ(window.viewReplacements, 0) << "the same bytes again";
    EXPECT_TRUE(window.preparedEnds.empty()) << "nothing to index for a text that stays";

    // A byte changed in the second piece: the view is given the text from its start once the
    // change is seen, then piece by piece.
    std::string changed = patternSlice(0, size);
    // The place is the eleventh byte of the second piece. The first piece is unchanged, so the
    // first end prepared afterwards is 2 * piece: it covers the unchanged start and the changed
    // piece together.
    changed[piece + 10] = 'X';
    {
        const int fd = ::open(path.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        // Writes in place, so the file keeps its length and only this byte differs.
        ASSERT_EQ(::pwrite(fd, "X", 1, static_cast<off_t>(piece + 10)), 1);
        ::close(fd);
    }
    engine.ShowRegion();
    EXPECT_EQ(window.viewReplacements, 1);
    EXPECT_TRUE(window.viewText == changed);
    EXPECT_EQ(window.preparedEnds,
              (std::vector<std::size_t>{2 * piece, 3 * piece, static_cast<std::size_t>(size)}));

    // A file cut short inside a piece: that piece is read short, and only its bytes are shown.
    const std::int64_t left = 2 * RegionPieceBytes + 5;
    ASSERT_EQ(::truncate(path.c_str(), left), 0);
    engine.ShowRegion();
    // The count runs on from the last clearLog: one replacement for the changed byte and one for
    // the cut.
    EXPECT_EQ(window.viewReplacements, 2);
    EXPECT_TRUE(window.viewText == changed.substr(0, static_cast<std::size_t>(left)));
}

TEST_F(FileOpening, RefreshBeforeAnyFileDoesNothing) {
    engine.ShowRegion();
    EXPECT_TRUE(window.log.empty());
}

// The typed size is the smallest 64-bit number and reaches the state unlimited, since typing is
// not corrected before the field is left. Taking it from a file size of 5000 would need 5000 +
// 2^63, which does not fit. The error must stay inside the open: nothing is thrown to the caller
// and the file ends up closed.
TEST_F(FileOpening, OverflowInsideTheOpenClosesTheFileQuietly) {
    sizeEdit().userEdit("-9223372036854775808");
    // Without this size in the state the open would not overflow and the checks below would prove
    // nothing.
    ASSERT_EQ(state().RegionSize, std::numeric_limits<std::int64_t>::min());
    EXPECT_NO_THROW(openPatternFile("a.bin", 5000));
    EXPECT_FALSE(state().FileOpened);
    EXPECT_EQ(window.text(Text::FileSizeEdit), "5000") << "what was done before the error stays";
}

}  // namespace
}  // namespace tarvel
