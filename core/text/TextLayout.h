#pragma once

#include "text/LineIndex.h"
#include "text/TextDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvel {

// A caret place: a byte offset at a character's start. When the offset starts a wrapped row,
// `atRowEnd` says the caret shows at the end of the row above, as after End or a click past the
// end of a wrapped row.
struct TextPlace {
    std::size_t offset = 0;
    bool atRowEnd = false;
    bool operator==(const TextPlace&) const = default;
};

// A cell of the grid: the row counted over the whole text, the column inside the row.
struct TextCell {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    bool operator==(const TextCell&) const = default;
};

// One shown row: the bytes [start, end) of line `line`, which ends at `lineEnd`.
struct TextRow {
    std::uint32_t row = 0;
    LineIndex::Line line;
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t lineEnd = 0;
    bool wraps() const { return end < lineEnd; }
};

// The text as rows of a fixed-pitch grid: lines break at LF, CR and CRLF, long lines wrap at a
// column count, tabs go to stops of 8 (a tab at a row's end is cut there, never wrapped), a wide
// character that does not fit at a row's end starts the next row. The text is kept by reference:
// it must stay valid and unchanged until the next setText.
//
// Rows are not stored. Where a line's rows follow from arithmetic (every character one cell, no
// tab) nothing is kept; a line longer than LongLineBytes that needs a walk keeps the start of
// every CheckpointRows-th row; the first row of every chunk of the line index is kept only when
// some line wraps. Everything else is found by walking at most a chunk or a few hundred rows.
class TextLayout {
public:
    static constexpr std::uint32_t TabStop = 8;
    static constexpr std::size_t LongLineBytes = 65536;
    static constexpr std::uint32_t CheckpointRows = 256;

    void setText(std::string_view text);
    // Indexes the lines of a text that a coming setText may bring, while its bytes are being
    // made piece by piece, so that each piece is read while it is still in the processor's cache:
    // `textSoFar` is the text made so far, always at the same address; the bytes from `from` on
    // are new, and `from` 0 starts a new text. What the layout shows does not change; a setText
    // of that text at that address then reads only the rest. The bytes given must stay as they
    // are until then, or until `from` 0 starts another text.
    void indexAhead(std::string_view textSoFar, std::size_t from);
    void setEncoding(TextEncoding encoding);
    void setColumns(std::uint32_t columns);

    std::string_view text() const { return m_lines.text(); }
    const TextDecoder& decoder() const { return m_decoder; }
    const LineIndex& lines() const { return m_lines; }
    std::uint32_t columns() const { return m_columns; }
    std::uint32_t rowCount() const { return m_rowCount; }

    TextRow row(std::uint32_t row) const;
    // The row below `row`; false at the last row.
    bool next(TextRow& row) const;

    TextCell cellOf(TextPlace place) const;
    // The caret place nearest to `column` (in cells, may be fractional) of row `row`.
    TextPlace placeAt(std::uint32_t row, double column) const;

    // Cells the character at `pos` takes when it stands at `column`.
    std::uint32_t cellsAt(const DecodedChar& c, std::uint32_t column) const {
        return c.code == U'\t' ? std::min(TabStop - column % TabStop, m_columns - column) : c.cells;
    }

private:
    struct LineShape {
        std::uint32_t rows = 1;
        // Rows start every `columns` bytes.
        bool arithmetic = true;
        // Index of the line's record in m_longLines, or -1.
        std::int64_t longLine = -1;
    };
    struct LongLine {
        std::size_t start;
        std::uint32_t rows;
        bool arithmetic;
        std::uint32_t firstCheckpoint;
    };

    void layOut();
    LineShape shapeOf(std::size_t start, std::size_t end, bool chunkHasTab) const;
    LineShape measure(std::size_t start, std::size_t end, bool chunkHasTab);
    std::size_t nextRowStart(std::size_t pos, std::size_t end) const;
    std::size_t rowStartInLine(std::size_t start, std::size_t end, const LineShape& shape,
                               std::uint32_t k) const;
    std::uint32_t columnIn(std::size_t rowStart, std::size_t pos) const;
    bool chunkFits(std::size_t c) const { return m_chunkFits[c] != 0; }
    bool measureChunkFits(std::size_t c) const;
    // The line's first row; `shape` receives the line's shape.
    std::uint32_t firstRowOf(const LineIndex::Line& line, LineShape& shape) const;
    TextRow makeRow(std::uint32_t row, const LineIndex::Line& line, std::size_t start) const;

    LineIndex m_lines;
    // The index indexAhead builds, taken by the setText that follows it.
    LineIndex m_linesAhead;
    bool m_aheadStarted = false;
    TextDecoder m_decoder;
    std::uint32_t m_columns = 80;
    std::uint32_t m_rowCount = 1;
    // First row of every chunk, and the row count at the end; empty while every line is a row.
    std::vector<std::uint32_t> m_chunkRows;
    // Whether every line of each chunk is one row.
    std::vector<std::uint8_t> m_chunkFits;
    std::vector<LongLine> m_longLines;
    // Starts of every CheckpointRows-th row of the long lines that need a walk, line by line.
    std::vector<std::uint32_t> m_checkpoints;
};

}  // namespace tarvel
