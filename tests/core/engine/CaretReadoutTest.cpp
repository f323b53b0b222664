// The caret's readout: its text, and the place the engine gives for the view's caret (the file's
// offset from where the region shown starts, the file's byte where the view shows a blank).
#include "EngineFixture.h"
#include "engine/CaretReadout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tarvel {
namespace {

// `text` with each '_' as the thin space that parts groups of digits.
std::string thin(const std::string& text) {
    std::string out;
    for (const char c : text) {
        out += c == '_' ? std::string("\xE2\x80\x89") : std::string(1, c);
    }
    return out;
}

TEST(CaretReadoutText, ShowsTheOffsetTheSelectionAndTheByte) {
    constexpr std::int64_t Largest = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::optional<CaretPlace> place;
        std::string text;
    } rows[] = {
        {CaretPlace{4660, 16, 0x4D}, "Смещение 4_660 (0x1234) · выделено 16 · байт 0x4D"},
        {CaretPlace{4660, 0, 0x4D}, "Смещение 4_660 (0x1234) · байт 0x4D"},
        {CaretPlace{4660, 3, std::nullopt}, "Смещение 4_660 (0x1234) · выделено 3"},
        {CaretPlace{4660, 0, std::nullopt}, "Смещение 4_660 (0x1234)"},
        {CaretPlace{0, 0, 0x00}, "Смещение 0 (0x0) · байт 0x00"},
        {CaretPlace{999, 1000, 0x0A}, "Смещение 999 (0x3E7) · выделено 1_000 · байт 0x0A"},
        {CaretPlace{100'000, 10'000'000, 0xFF},
         "Смещение 100_000 (0x186A0) · выделено 10_000_000 · байт 0xFF"},
        {CaretPlace{1'000'000, 0, 0x20}, "Смещение 1_000_000 (0xF4240) · байт 0x20"},
        {CaretPlace{Largest, 0, std::nullopt},
         "Смещение 9_223_372_036_854_775_807 (0x7FFFFFFFFFFFFFFF)"},
        {std::nullopt, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(caretReadoutText(row.place), thin(row.text));
    }
}

class CaretPlaceTest : public test::EngineFixture {};

// The region shows the file's bytes [1, 6): "A", a zero byte, a blank, "B", 0xFF; the view's text
// shows both the zero byte and the blank as blanks.
TEST_F(CaretPlaceTest, IsTheFilesOffsetAndByteFromWhereTheRegionStarts) {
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
    }

    engine.fileName().userEdit(dir.file("missing"));
    EXPECT_EQ(engine.caretPlace(0, 0), std::nullopt) << "a name that opens nothing shows no place";
}

}  // namespace
}  // namespace tarvel
