// The caret's readout: its text. The place it reads is the shown region's (ShownRegionTest).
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
        // '_' is ASCII and cannot occur inside a multi-byte UTF-8 character, so going byte by byte
        // leaves the Cyrillic words whole. Each '_' grows into the three bytes of one space.
        out += c == '_' ? std::string("\xE2\x80\x89") : std::string(1, c);
    }
    return out;
}

// The selection part is left out when its length is 0, and the byte part when there is no byte; a
// byte of value 0 is still shown as 0x00. Only the decimal numbers are grouped, from 1000 up, so
// 999 has no space and 4660 has one. No place at all gives an empty text.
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

}  // namespace
}  // namespace tarvel
