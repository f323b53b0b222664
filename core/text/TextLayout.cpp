/*
 * Lays a text out in rows of a fixed number of cells and converts between rows, cells and byte
 * offsets. A change of text, encoding or width first brings the line index up to date where needed
 * and then runs layOut, which stores the first row of each chunk of lines. Queries find the chunk
 * in that table and work out the shapes of its lines again, so little is stored per line. Only
 * lines above LongLineBytes in chunks that need measuring get a record, with checkpoints where it
 * takes a walk to find their rows. Measuring and queries share nextRowStart, and so agree on where
 * rows break.
 */
#include "text/TextLayout.h"

#include "text/ZeroWidthCharacters.h"

#include <algorithm>
#include <cstring>

namespace tarvel {

namespace {

bool holdsTab(const char* p, std::size_t n) {
    return std::memchr(p, '\t', n) != nullptr;
}

// Branchless, so that the compiler vectorises it.
bool holdsHighByte(const char* p, std::size_t n) {
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i) {
        any |= static_cast<unsigned char>(p[i]);
    }
    return (any & 0x80) != 0;
}

// Whether UTF-8 text is made only of well-formed one- and two-byte characters without a tab
// (ASCII, Latin, Greek, Cyrillic, ...) and without a combining mark, where every character takes
// one cell. Byte-wide and branchless, so that the compiler vectorises it.
bool isNarrowUtf8(const char* text, std::size_t n) {
    // The first and last bytes are read below, so empty text must leave here.
    if (n == 0) {
        return true;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    auto flag = [](bool condition) { return static_cast<unsigned>(condition); };
    // With the bytes excluded below, a byte of 0xC2 or more leads a two-byte character: exactly
    // the bytes after such a lead must be continuation bytes.
    unsigned bad = flag((p[0] & 0xC0) == 0x80) | flag(p[n - 1] >= 0xC2) | flag(p[0] >= 0xE0) |
                   flag(p[0] == 0xC0) | flag(p[0] == 0xC1) | flag(p[0] == '\t') |
                   flag(mayLeadZeroWidth(p[0]));
    // The exclusive or is set when just one of its sides holds. 0xD0 0x90 has a lead and its
    // continuation byte and passes; 0xD0 0x41 lacks the continuation byte and fails.
    for (std::size_t i = 1; i < n; ++i) {
        const unsigned char b = p[i];
        bad |= flag(b >= 0xE0) | flag(b == 0xC0) | flag(b == 0xC1) | flag(b == '\t') |
               flag(mayLeadZeroWidth(b)) | (flag((b & 0xC0) == 0x80) ^ flag(p[i - 1] >= 0xC2));
    }
    return bad == 0;
}

// The cells of narrow UTF-8 text (see above), one for every byte that is no continuation byte;
// -1 for any other text.
std::int64_t narrowUtf8Cells(const char* text, std::size_t n) {
    if (!isNarrowUtf8(text, n)) {
        return -1;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t continuations = 0;
    for (std::size_t i = 0; i < n; ++i) {
        continuations += (p[i] & 0xC0) == 0x80;
    }
    // For example, 0xD0 0x90 0x41 is three bytes with one continuation byte, so two cells.
    return static_cast<std::int64_t>(n - continuations);
}

std::uint32_t rowsOfCells(std::size_t cells, std::uint32_t columns) {
    // Rounds up, and an empty line still takes a row. At 80 columns, 80 cells give 1 row and 81
    // give 2. `columns` must not be zero.
    return std::max<std::uint32_t>(1, static_cast<std::uint32_t>((cells + columns - 1) / columns));
}

}  // namespace

void TextLayout::setText(std::string_view text) {
    // The index made ahead is taken only if it covers the start of this same buffer and was
    // counted for the present kind of encoding. The address and length are compared, not the
    // contents, so bytes already indexed must not have changed since.
    const std::string_view ahead = m_linesAhead.text();
    if (m_aheadStarted && ahead.data() == text.data() && ahead.size() <= text.size() &&
        m_linesAhead.countsLeads() == m_decoder.isUtf8()) {
        m_linesAhead.finish(text);
        std::swap(m_lines, m_linesAhead);
    } else {
        m_lines.build(text, m_decoder.isUtf8());
    }
    // After the swap m_linesAhead holds the former index, and after a build an unused one. Neither
    // may be taken for a later text, so indexing ahead has to start again from 0.
    m_aheadStarted = false;
    layOut();
}

// Takes the whole text read so far, not just the new part; `from` serves only to recognise the
// first call. Later calls do nothing unless a first one came since the last setText.
void TextLayout::indexAhead(std::string_view textSoFar, std::size_t from) {
    if (from == 0) {
        m_linesAhead.begin(m_decoder.isUtf8());
        m_aheadStarted = true;
    }
    if (m_aheadStarted) {
        m_linesAhead.extend(textSoFar);
    }
}

void TextLayout::setEncoding(TextEncoding encoding) {
    const bool wasUtf8 = m_decoder.isUtf8();
    m_decoder = TextDecoder(encoding);
    // Lines break at the same bytes in every encoding, so a switch between two single-byte ones
    // keeps the index. The rebuild must come before layOut, which reads the counts.
    if (m_decoder.isUtf8() != wasUtf8) {
        m_lines.build(text(), m_decoder.isUtf8());  // the widest lines in lead bytes
    }
    layOut();
}

void TextLayout::setColumns(std::uint32_t columns) {
    // The width is a divisor in the row arithmetic, so it is kept at one or more.
    columns = std::max<std::uint32_t>(1, columns);
    if (columns != m_columns) {
        m_columns = columns;
        layOut();
    }
}

// Tells whether every line of the chunk surely takes one row, going from cheap tests to the one
// that reads the bytes. A false costs only time, since the lines are then measured one by one. A
// tab rules the chunk out because its width depends on its column.
bool TextLayout::measureChunkFits(std::size_t c) const {
    const auto& chunks = m_lines.chunks();
    const LineIndex::Chunk& chunk = chunks[c];
    if (chunk.hasTab()) {
        return false;
    }
    // Relies on no character taking more cells than it has bytes.
    if (chunk.widestBytes() <= m_columns) {
        return true;
    }
    // UTF-8 text of narrow characters has a cell for every byte that is no continuation byte;
    // one check of the whole chunk saves one of every line.
    const std::size_t end = c + 1 < chunks.size() ? chunks[c + 1].offset : text().size();
    // A line of 60 two-byte letters has 120 bytes but 60 cells, so it fits 80 columns although the
    // byte test above failed.
    return m_decoder.isUtf8() && chunk.widestLeads <= m_columns &&
           end - chunk.offset <= LongLineBytes && m_lines.narrowUtf8(chunk.offset, end);
}

// The shape of a line that is not a long one, from its bytes; a long line's from its record.
TextLayout::LineShape TextLayout::shapeOf(std::size_t start, std::size_t end,
                                          bool chunkHasTab) const {
    const std::size_t length = end - start;
    if (length > LongLineBytes) {
        // The search needs the records in text order, as layOut appends them, and uses its result
        // unchecked. A record exists because layOut measures the long lines of every chunk that
        // does not fit, and shapes are asked for in such chunks only.
        const auto it = std::lower_bound(
            m_longLines.begin(), m_longLines.end(), start,
            [](const LongLine& l, std::size_t lineStart) { return l.start < lineStart; });
        return {it->rows, it->arithmetic, it - m_longLines.begin()};
    }
    const char* p = text().data() + start;
    const bool tab = chunkHasTab && holdsTab(p, length);
    if (!tab && length <= m_columns) {
        return {};
    }
    if (!tab && !m_decoder.isUtf8()) {
        return {rowsOfCells(length, m_columns), true, -1};
    }
    if (!tab) {
        // As many cells as bytes: ASCII alone, where rows start every `columns` bytes.
        const std::int64_t cells = narrowUtf8Cells(p, length);
        if (cells >= 0) {
            const auto n = static_cast<std::size_t>(cells);
            // With 100 two-byte letters at 80 columns the second row starts at byte 160, not 80,
            // so such a line has its rows counted but is not marked arithmetic.
            return {rowsOfCells(n, m_columns), n == length, -1};
        }
    }
    std::uint32_t rows = 1;
    // Counts the row starts after the first. With starts at 0, 80 and 160 and the end at 200, the
    // calls give 80, 160 and 200, and the last ends the loop at 3 rows.
    for (std::size_t pos = start; (pos = nextRowStart(pos, end)) < end;) {
        ++rows;
    }
    return {rows, false, -1};
}

// Records a long line during layOut; shapeOf then answers for it from the record. Each call
// appends, so a line must be measured once per layout.
TextLayout::LineShape TextLayout::measure(std::size_t start, std::size_t end, bool chunkHasTab) {
    const char* p = text().data() + start;
    const bool tab = chunkHasTab && holdsTab(p, end - start);
    LongLine record{start, 1, !tab && (!m_decoder.isUtf8() || !holdsHighByte(p, end - start)),
                    static_cast<std::uint32_t>(m_checkpoints.size())};
    if (record.arithmetic) {
        record.rows = rowsOfCells(end - start, m_columns);
    } else {
        for (std::size_t pos = start; (pos = nextRowStart(pos, end)) < end;) {
            // Here `rows` is still the number, from 0, of the row that starts at `pos`. Row 0 gets
            // no checkpoint, so a line has (rows - 1) / CheckpointRows of them, which cellOf
            // counts on.
            if (record.rows % CheckpointRows == 0) {
                m_checkpoints.push_back(static_cast<std::uint32_t>(pos));
            }
            ++record.rows;
        }
    }
    m_longLines.push_back(record);
    return {record.rows, record.arithmetic, static_cast<std::int64_t>(m_longLines.size()) - 1};
}

void TextLayout::layOut() {
    m_longLines.clear();
    m_checkpoints.clear();
    const auto& chunks = m_lines.chunks();
    // The extra entry at the end holds the total number of rows.
    m_chunkRows.resize(chunks.size() + 1);
    m_chunkFits.resize(chunks.size());
    std::uint32_t row = 0;
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        // This must be stored before chunkFits(c) is asked below.
        m_chunkFits[c] = measureChunkFits(c) ? 1 : 0;
        m_chunkRows[c] = row;
        const std::size_t lines = m_lines.linesIn(c);
        if (chunkFits(c)) {
            row += static_cast<std::uint32_t>(lines);
            continue;
        }
        LineIndex::Line line = m_lines.firstLineOf(c);
        for (std::size_t i = 0; i < lines; ++i) {
            const std::size_t next = m_lines.nextStart(line);
            const std::size_t end = m_lines.endBefore(line, next);
            // A long line has to go through measure here, as shapeOf would look for a record that
            // is not there yet.
            row += end - line.start > LongLineBytes
                       ? measure(line.start, end, chunks[c].hasTab()).rows
                       : shapeOf(line.start, end, chunks[c].hasTab()).rows;
            line = m_lines.following(line, next);
        }
    }
    m_chunkRows.back() = row;
    m_rowCount = row;
    // Every line has at least one row, so equal counts mean that none wraps. The emptied table
    // tells the queries that row and line numbers are the same.
    if (row == m_lines.lineCount() && m_longLines.empty()) {
        m_chunkRows.clear();  // every line is one row
    }
}

// `pos` must be a row's start, because columns are counted from zero there. Returns `end` for the
// line's last row, even if that row is exactly full, so no empty row follows it. Before `end` each
// call moves on by at least one character, which the loops over rows need to finish.
std::size_t TextLayout::nextRowStart(std::size_t pos, std::size_t end) const {
    const std::string_view bytes = text();
    std::uint32_t column = 0;
    if (!m_decoder.isUtf8()) {
        // Between tabs every byte takes one cell, so only the tabs are looked at one by one.
        while (pos < end) {
            // No more bytes than the cells left in the row can belong to it, which also bounds the
            // search for a tab.
            const std::size_t span = std::min<std::size_t>(end - pos, m_columns - column);
            const char* from = bytes.data() + pos;
            const void* tab = *from == '\t' ? from : std::memchr(from, '\t', span);
            if (tab == nullptr) {
                return pos + span;
            }
            const auto tabPos =
                static_cast<std::size_t>(static_cast<const char*>(tab) - bytes.data());
            column += static_cast<std::uint32_t>(tabPos - pos);
            // A tab reaches to the next stop or the row's edge, whichever is nearer. If TabStop is
            // 8 and the row has 10 columns, a tab at column 3 takes 5 cells and one at column 9
            // takes 1.
            column += std::min(TabStop - column % TabStop, m_columns - column);
            pos = tabPos + 1;
            if (column >= m_columns) {
                break;
            }
        }
        return pos;
    }
    while (pos < end) {
        const auto b = static_cast<unsigned char>(bytes[pos]);
        // Zero-width characters (lead bytes 0xCC and above) join the character before them.
        if (b < 0x80 && b != '\t' &&
            (pos + 1 == end || static_cast<unsigned char>(bytes[pos + 1]) < 0xCC)) {
            ++pos;
            ++column;
        } else {
            const DecodedChar c = m_decoder.decode(bytes, pos);
            const std::uint32_t cells = cellsAt(c, column);
            // Without the test for column 0, a wide character in a grid of one column would never
            // fit and the position would stand still.
            if (column + cells > m_columns && column > 0) {
                return pos;  // a wide character that does not fit starts the next row
            }
            column += cells;
            pos += c.bytes;
        }
        if (column >= m_columns) {
            break;
        }
    }
    return pos;
}

std::size_t TextLayout::rowStartInLine(std::size_t start, std::size_t end, const LineShape& shape,
                                       std::uint32_t k) const {
    if (shape.arithmetic) {
        return start + std::size_t{k} * m_columns;
    }
    std::size_t pos = start;
    std::uint32_t j = 0;
    // Starts from the last checkpoint at or before row `k`. If CheckpointRows were 64, row 150
    // would take the second checkpoint, at row 128, and walk 22 rows on.
    if (shape.longLine >= 0 && k >= CheckpointRows) {
        const LongLine& record = m_longLines[static_cast<std::size_t>(shape.longLine)];
        const std::uint32_t checkpoint = k / CheckpointRows;
        pos = m_checkpoints[record.firstCheckpoint + checkpoint - 1];
        j = checkpoint * CheckpointRows;
    }
    for (; j < k; ++j) {
        pos = nextRowStart(pos, end);
    }
    return pos;
}

// Walks from the row's start because a tab's width depends on the cells before it. A `pos` inside
// a character gives the column after that character.
std::uint32_t TextLayout::columnIn(std::size_t rowStart, std::size_t pos) const {
    std::uint32_t column = 0;
    while (rowStart < pos) {
        const DecodedChar c = m_decoder.decode(text(), rowStart);
        column += cellsAt(c, column);
        rowStart += c.bytes;
    }
    return column;
}

// Gives the line's first row and, through `shape`, its shape, so that cellOf need not measure it
// again. In a chunk that does not fit, the rows of the lines before it are added up.
std::uint32_t TextLayout::firstRowOf(const LineIndex::Line& line, LineShape& shape) const {
    shape = {};
    if (m_chunkRows.empty()) {
        return static_cast<std::uint32_t>(line.index);
    }
    std::uint32_t row = m_chunkRows[line.chunk];
    if (chunkFits(line.chunk)) {
        return row + static_cast<std::uint32_t>(line.index - m_lines.chunks()[line.chunk].line);
    }
    const bool hasTab = m_lines.chunks()[line.chunk].hasTab();
    LineIndex::Line walk = m_lines.firstLineOf(line.chunk);
    while (true) {
        const std::size_t next = m_lines.nextStart(walk);
        shape = shapeOf(walk.start, m_lines.endBefore(walk, next), hasTab);
        if (walk.index == line.index) {
            return row;
        }
        row += shape.rows;
        walk = m_lines.following(walk, next);
    }
}

TextRow TextLayout::makeRow(std::uint32_t row, const LineIndex::Line& line,
                            std::size_t start) const {
    TextRow made;
    made.row = row;
    made.line = line;
    made.start = start;
    made.lineEnd = m_lines.end(line);
    made.end = nextRowStart(start, made.lineEnd);
    return made;
}

TextRow TextLayout::row(std::uint32_t row) const {
    // A row past the end means the last one. There must be at least one row, as the subtraction
    // would wrap at zero.
    row = std::min(row, m_rowCount - 1);
    if (m_chunkRows.empty()) {
        const LineIndex::Line line = m_lines.line(row);
        return makeRow(row, line, line.start);
    }
    // The total at the table's end is left out of the search. With 0, 40, 95 and the total 120,
    // row 50 finds 95, and the chunk before it, number 1, holds the row.
    const auto it = std::upper_bound(m_chunkRows.begin(), m_chunkRows.end() - 1, row);
    const auto c = static_cast<std::size_t>(it - m_chunkRows.begin()) - 1;
    const bool fits = chunkFits(c);
    const bool hasTab = m_lines.chunks()[c].hasTab();
    LineIndex::Line line = m_lines.firstLineOf(c);
    std::uint32_t first = m_chunkRows[c];
    LineShape shape;
    while (true) {
        const std::size_t next = m_lines.nextStart(line);
        shape = fits ? LineShape{} : shapeOf(line.start, m_lines.endBefore(line, next), hasTab);
        if (row < first + shape.rows || line.index + 1 >= m_lines.lineCount()) {
            break;
        }
        first += shape.rows;
        line = m_lines.following(line, next);
    }
    const std::size_t end = m_lines.end(line);
    return makeRow(row, line, rowStartInLine(line.start, end, shape, row - first));
}

// Moves on without a search, so going through rows in turn is cheaper than calling row() for each.
// At the last row it returns false and leaves `row` as it was.
bool TextLayout::next(TextRow& row) const {
    if (row.wraps()) {
        row.start = row.end;
        row.end = nextRowStart(row.start, row.lineEnd);
        ++row.row;
        return true;
    }
    LineIndex::Line line = row.line;
    if (!m_lines.next(line)) {
        return false;
    }
    row = makeRow(row.row + 1, line, line.start);
    return true;
}

// The offset where a line wraps is both the end of one row and the start of the next; `atRowEnd`
// chooses the upper row.
TextCell TextLayout::cellOf(TextPlace place) const {
    const std::size_t pos = std::min(place.offset, text().size());
    const LineIndex::Line line = m_lines.lineAt(pos);
    LineShape shape;
    const std::uint32_t first = firstRowOf(line, shape);
    const std::size_t start = line.start;
    if (shape.rows == 1) {
        return {first, columnIn(start, pos)};
    }
    if (shape.arithmetic) {
        // At 80 columns the end of a 160-byte line divides to row 2, which does not exist, and the
        // limit makes it row 1, column 80. Offset 80 is row 1, column 0, or with `atRowEnd` row 0,
        // column 80.
        auto r = static_cast<std::uint32_t>(
            std::min<std::size_t>((pos - start) / m_columns, shape.rows - 1));
        if (place.atRowEnd && r > 0 && pos == start + std::size_t{r} * m_columns) {
            --r;
        }
        return {first + r, static_cast<std::uint32_t>(pos - start - std::size_t{r} * m_columns)};
    }
    const std::size_t end = m_lines.end(line);
    std::size_t rs = start;
    std::uint32_t r = 0;
    if (shape.longLine >= 0) {
        const LongLine& record = m_longLines[static_cast<std::size_t>(shape.longLine)];
        const auto from = m_checkpoints.begin() + record.firstCheckpoint;
        const auto to = from + (record.rows - 1) / CheckpointRows;
        // The last checkpoint before the caret's row; at a row's end, the row above is its row.
        const auto it =
            place.atRowEnd ? std::lower_bound(from, to, pos) : std::upper_bound(from, to, pos);
        if (it != from) {
            rs = *std::prev(it);
            // As many checkpoints as lie before the place, that many times CheckpointRows rows are
            // skipped.
            r = static_cast<std::uint32_t>(it - from) * CheckpointRows;
        }
    }
    while (true) {
        const std::size_t next = nextRowStart(rs, end);
        if (next >= end || pos < next || (pos == next && place.atRowEnd)) {
            break;
        }
        rs = next;
        ++r;
    }
    return {first + r, columnIn(rs, pos)};
}

TextPlace TextLayout::placeAt(std::uint32_t row, double column) const {
    const TextRow shown = this->row(row);
    std::uint32_t cells = 0;
    for (std::size_t pos = shown.start; pos < shown.end;) {
        const DecodedChar c = m_decoder.decode(text(), pos);
        const std::uint32_t w = cellsAt(c, cells);
        // The place goes to the nearer side of a character. For one cell at column 10, 10.4 falls
        // before it and 10.6 after it; a wide one there is divided at 11.
        if (column < cells + w / 2.0) {
            return {pos, false};
        }
        cells += w;
        pos += c.bytes;
    }
    // At a wrap this offset also starts the next row, so the flag is set for cellOf to lead back
    // to this row.
    return {shown.end, shown.wraps()};
}

}  // namespace tarvel
