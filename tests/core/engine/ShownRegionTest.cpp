// The region shown: its bytes as they were read, kept beside the view's text (zero bytes and
// blanks told apart, never read from the file again), where it starts in the file, and the caret's
// place there.
#include "SaveFixture.h"
#include "engine/CaretReadout.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tarvel {
namespace {

using std::string_literals::operator""s;

class ShownRegionTest : public test::SaveFixture {
protected:
    // Overwrites the open file's bytes from `at` in place: the engine's handle sees them.
    void overwrite(std::int64_t at, const std::string& bytes) {
        const int fd = ::open(dir.file("source").c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)),
                  static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    std::string shownBytes(std::int64_t from, std::int64_t count) {
        std::string out(static_cast<std::size_t>(count), '?');
        out.resize(static_cast<std::size_t>(engine.readShownBytes(from, out.data(), count)));
        return out;
    }
};

TEST_F(ShownRegionTest, ZeroBytesAndBlanksAreToldApart) {
    const std::string bytes = "MZ\0 \0\0 x\x90 \0end"s;
    openSource(bytes);
    // The size first: a region of the default size would pull the offset back to the start.
    sizeEdit().setValue(12);
    offsetEdit().setValue(1);
    ASSERT_EQ(engine.shownOffset(), 1);
    EXPECT_EQ(shownBytes(0, 12), bytes.substr(1, 12));
    std::string out(20, '?');
    ASSERT_EQ(engine.readShownBytes(0, out.data(), 20), 12);
    EXPECT_EQ(out.substr(0, 12), bytes.substr(1, 12));
    EXPECT_EQ(engine.readShownBytes(10, out.data(), 5), 2) << "clamped to the text's end";
    EXPECT_EQ(out.substr(0, 2), bytes.substr(11, 2));
    EXPECT_EQ(engine.readShownBytes(13, out.data(), 5), 0);
}

// The file rewritten in place under the view, its blanks turned into zero bytes and its zero bytes
// into blanks: the bytes shown stay those the text was made of, as the view still shows them.
TEST_F(ShownRegionTest, AreTheBytesAsReadNotTheFileAsItIsNow) {
    const std::string bytes = "a\0b c\0 d"s;
    openSource(bytes);
    overwrite(0, "a b\0c \0d"s);
    EXPECT_EQ(shownBytes(0, 8), bytes);
    const struct {
        std::size_t caret;
        std::uint8_t byte;
    } rows[] = {{1, 0x00}, {3, ' '}, {5, 0x00}, {6, ' '}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caret);
        const std::optional<CaretPlace> place = engine.caretPlace(row.caret, 0);
        ASSERT_TRUE(place);
        EXPECT_EQ(place->byte, row.byte);
    }
}

// A search reads the whole file through the work buffer; the region's bytes are kept apart from
// it.
TEST_F(ShownRegionTest, OutlastASearchThroughTheWorkBuffer) {
    const std::string bytes =
        test::patternBytes(1000) + "x\0y\0z"s + test::patternBytes(3000) + "needle";
    openSource(bytes);
    chooseRegion(1000, 5);
    engine.countOccurrencesOf(SearchQuery{U"needle"});
    ASSERT_FALSE(window.text(LabelPort::Text::StatusBar1).empty()) << "the count ran";
    EXPECT_EQ(shownBytes(0, 5), bytes.substr(1000, 5));
}

// The region shows the file's bytes [1, 6): "A", a zero byte, a blank, "B", 0xFF; the view's text
// shows both the zero byte and the blank as blanks.
TEST_F(ShownRegionTest, TheCaretsPlaceIsTheFilesOffsetAndByteFromWhereTheRegionStarts) {
    EXPECT_EQ(engine.caretPlace(0, 0), std::nullopt) << "no file open";
    engine.fileName().userEdit(dir.write("source", std::string("xA\0 B\xFF", 6)));
    sizeEdit().setValue(5);
    offsetEdit().setValue(1);
    ASSERT_EQ(state().RegionText, std::string("A  B\xFF"));
    const struct {
        std::size_t caret, selection;
        CaretPlace place;
    } rows[] = {
        {0, 0, {1, 0, 'A'}},  {1, 0, {2, 0, 0x00}},         {2, 2, {3, 2, ' '}},
        {4, 1, {5, 1, 0xFF}}, {5, 0, {6, 0, std::nullopt}}, {9, 0, {6, 0, std::nullopt}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caret);
        EXPECT_EQ(engine.caretPlace(row.caret, row.selection), row.place);
        // The caret as the window reports it gives the same place.
        engine.caretMoved(row.caret, row.selection);
        EXPECT_EQ(engine.shown().caretPlace(), row.place);
    }

    engine.fileName().userEdit(dir.file("missing"));
    EXPECT_EQ(engine.caretPlace(0, 0), std::nullopt) << "a name that opens nothing shows no place";
    EXPECT_EQ(engine.shown().caretPlace(), std::nullopt);
}

}  // namespace
}  // namespace tarvel
