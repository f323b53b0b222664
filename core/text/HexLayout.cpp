#include "text/HexLayout.h"

#include "text/HexChars.h"

#include <algorithm>

namespace tarvel {

namespace {

constexpr char Digits[] = "0123456789ABCDEF";

int hexDigitsOf(std::uint64_t value) {
    int digits = 1;
    while (value >>= 4) {
        ++digits;
    }
    return digits;
}

// Cells of one group in the hexadecimal part with the blank that parts it from the next: eight
// pairs, a blank after each, and one more.
constexpr int GroupCells = HexLayout::GroupBytes * 3 + 1;

}  // namespace

HexLayout::HexLayout(std::int64_t fileSize, std::int64_t regionOffset, std::int64_t regionSize,
                     int widthInCells)
    : m_regionOffset(regionOffset),
      m_regionSize(std::max<std::int64_t>(regionSize, 0)),
      m_offsetDigits(std::max(MinOffsetDigits, hexDigitsOf(static_cast<std::uint64_t>(
                                                   std::max<std::int64_t>(fileSize - 1, 0))))) {
    // A group takes its pairs and blanks (GroupCells) and its eight characters; the row's fixed
    // part is the offset and the two gaps, less the two blanks that follow no last group.
    const int fixedCells = m_offsetDigits + OffsetGap + CharsGap - 2;
    const int groups = std::max(1, (widthInCells - fixedCells) / (GroupCells + GroupBytes));
    m_bytesPerRow = groups * GroupBytes;
}

std::int64_t HexLayout::rowCount() const {
    // The place after the last byte of a full last row starts a row of its own.
    return m_regionSize / m_bytesPerRow + 1;
}

int HexLayout::hexColumn(int column) const {
    const int start = m_offsetDigits + OffsetGap;
    if (column >= m_bytesPerRow) {
        // Just after the last pair, where no blank follows.
        return start + (m_bytesPerRow / GroupBytes) * GroupCells - 2;
    }
    return start + column * 3 + column / GroupBytes;
}

int HexLayout::charColumn(int column) const {
    return hexColumn(m_bytesPerRow) + CharsGap + column;
}

std::int64_t HexLayout::byteAtCell(std::int64_t row, int cell) const {
    int column = 0;
    if (isCharCell(cell)) {
        column = std::clamp(cell - charColumn(0), 0, m_bytesPerRow);
    } else if (cell >= hexColumn(0)) {
        const int inHex = cell - hexColumn(0);
        const int inGroup = std::min(inHex % GroupCells / 3, GroupBytes - 1);
        column = std::min(inHex / GroupCells * GroupBytes + inGroup, m_bytesPerRow - 1);
    }
    return std::min(row * m_bytesPerRow + column, m_regionSize);
}

std::string HexLayout::offsetText(std::int64_t row) const {
    auto offset = static_cast<std::uint64_t>(rowOffset(row));
    std::string text(static_cast<std::size_t>(std::max(m_offsetDigits, hexDigitsOf(offset))), '0');
    for (auto it = text.rbegin(); it != text.rend() && offset != 0; ++it, offset >>= 4) {
        *it = Digits[offset & 0xF];
    }
    return text;
}

std::u32string HexLayout::rowCells(std::int64_t row, std::string_view rowBytes,
                                   std::string_view text, const TextDecoder& decoder) const {
    std::u32string cells(static_cast<std::size_t>(rowWidth()), U' ');
    const std::string offset = offsetText(row);
    std::copy_n(offset.begin(), std::min(offset.size(), cells.size()), cells.begin());
    const auto rowStart = static_cast<std::size_t>(row * m_bytesPerRow);
    const int count = std::min(static_cast<int>(rowBytes.size()), m_bytesPerRow);
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(rowBytes[static_cast<std::size_t>(i)]);
        const auto hex = static_cast<std::size_t>(hexColumn(i));
        cells[hex] = static_cast<char32_t>(Digits[byte >> 4]);
        cells[hex + 1] = static_cast<char32_t>(Digits[byte & 0xF]);
        cells[static_cast<std::size_t>(charColumn(i))] =
            byte == 0 ? U'.' : hexCellChar(text, rowStart + static_cast<std::size_t>(i), decoder);
    }
    return cells;
}

std::string hexPairs(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (!text.empty()) {
            text += ' ';
        }
        text += Digits[byte >> 4];
        text += Digits[byte & 0xF];
    }
    return text;
}

}  // namespace tarvel
