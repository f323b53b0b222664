#pragma once

#include "text/TextDecoder.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

// Where things stand in the rows of the hexadecimal view. A row shows the file offset of its
// first byte, then its bytes as pairs of hexadecimal digits in groups of eight, then the same
// bytes as one character cell each:
//
//     00001230  4D 5A 90 00 03 00 00 00  04 00 00 00 FF FF 00 00  MZ..............
//
// The rows start at the region's first byte; each holds as many whole groups as the view's width
// has room for, at least one. Positions here are in character cells of a fixed-pitch font and in
// bytes of the region (0 is its first byte; the region's size is the place after its last).
class HexLayout {
public:
    static constexpr int GroupBytes = 8;
    static constexpr int MinOffsetDigits = 8;
    // Blanks between the offset and the bytes, and between the bytes and their characters.
    static constexpr int OffsetGap = 2;
    static constexpr int CharsGap = 2;

    // The rows of a region of `regionSize` bytes at `regionOffset` of a file of `fileSize` bytes,
    // in a view `widthInCells` cells wide.
    HexLayout(std::int64_t fileSize, std::int64_t regionOffset, std::int64_t regionSize,
              int widthInCells);

    // Hexadecimal digits of the offsets: as many as the file's last offset needs, at least 8.
    int offsetDigits() const { return m_offsetDigits; }
    int bytesPerRow() const { return m_bytesPerRow; }
    // Rows of the region; an empty region still has one, empty, for the caret.
    std::int64_t rowCount() const;
    // Cells of a full row.
    int rowWidth() const { return charColumn(m_bytesPerRow); }

    // The cell where byte `column` (0 to bytesPerRow) of a row starts in the hexadecimal part,
    // and in the characters' part; bytesPerRow gives the cell after the row's last byte.
    int hexColumn(int column) const;
    int charColumn(int column) const;

    // The row and column of byte `at` of the region. The place after the region's last byte lies
    // after the last byte of the last row, or at the start of a new row when that one is full.
    std::int64_t rowOf(std::int64_t at) const { return at / m_bytesPerRow; }
    int columnOf(std::int64_t at) const { return static_cast<int>(at % m_bytesPerRow); }
    // The file offset of row `row`'s first byte.
    std::int64_t rowOffset(std::int64_t row) const { return m_regionOffset + row * m_bytesPerRow; }

    // The byte under cell `cell` of row `row`, clamped into the region (the place after its last
    // byte for a cell past it): in either part, a cell between two bytes counts for the byte
    // before it; in the offset column, the row's first byte; past the characters, the row's end.
    std::int64_t byteAtCell(std::int64_t row, int cell) const;
    // Whether cell `cell` lies in the characters' part (where a click puts the caret in that
    // part).
    bool isCharCell(int cell) const { return cell >= charColumn(0) - CharsGap / 2; }

    // The offset of row `row` as the view shows it.
    std::string offsetText(std::int64_t row) const;
    // Row `row` as the view shows it, rowWidth() cells: `rowBytes` are its bytes as the file
    // holds them, and the characters' part shows what each starts of `text`, the whole region as
    // the view's text (hexCellChar), a zero byte as a dot. An offset one digit longer than its
    // column takes a blank of the gap after it.
    std::u32string rowCells(std::int64_t row, std::string_view rowBytes, std::string_view text,
                            const TextDecoder& decoder) const;

private:
    std::int64_t m_regionOffset;
    std::int64_t m_regionSize;
    int m_offsetDigits;
    int m_bytesPerRow;
};

// The bytes as pairs of upper-case hexadecimal digits parted by blanks: "4D 5A 90 00".
std::string hexPairs(std::string_view bytes);

}  // namespace tarvel
