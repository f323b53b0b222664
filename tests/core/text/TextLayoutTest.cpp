// The text layout: lines, wrapping, tabs and wide characters, caret places and cells. The table
// rows are markup: a text with `|` for the caret, and the rows it gives with `|` where the caret
// shows.
#include "ShownRows.h"
#include "text/TextLayout.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace tarvel {
namespace {

using E = TextEncoding;
using test::shownRows;

TEST(TextLayout, LaysOutTheMarkedTexts) {
    const struct {
        E encoding;
        std::uint32_t columns;
        std::string text;
        std::vector<std::string> rows;
    } cases[] = {
        {E::Windows1251, 4, "|", {"|"}},
        {E::Windows1251, 4, "ab|cdefg", {"ab|cd", "efg"}},
        {E::Windows1251, 4, "abcd|efg", {"abcd", "|efg"}},
        {E::Windows1251, 4, "abcdefgh|", {"abcd", "efgh|"}},
        {E::Windows1251, 4, "ab\r\ncd|", {"ab", "cd|"}},
        {E::Windows1251, 4, "a\rb\n\n|c", {"a", "b", "", "|c"}},
        {E::Windows1251, 4, "a\n\r|", {"a", "", "|"}},
        {E::Windows1251, 4, "x\r\r\n|y", {"x", "", "|y"}},
        // A tab runs to the next stop of 8, cut at the row's end; it never wraps.
        {E::Windows1251, 4, "a\tb|", {"a   ", "b|"}},
        {E::Windows1251, 4, "\t|\tx", {"    ", "|    ", "x"}},
        {E::Windows1251, 16, "a\tb|\t12345678\tz", {"a       b|       ", "12345678        ", "z"}},
        {E::Windows1251, 4, "\xCF\xF0\xE8|\xE2\xE5\xF2", {"При|в", "ет"}},
        {E::Koi8R, 4, "\xF0\xD2\xC9|\xD7\xC5\xD4", {"При|в", "ет"}},
        {E::Utf8, 4, "\xD0\x9F\xD1\x80\xD0\xB8|\xD0\xB2\xD0\xB5\xD1\x82!", {"При|в", "ет!"}},
        // A wide character that does not fit at a row's end starts the next row.
        {E::Utf8,
         4,
         "a\xE4\xB8\xAD|\xE4\xB8\xAD"
         "b",
         {"a中", "|中b"}},
        {E::Utf8, 1, "\xE4\xB8\xAD|x", {"中", "|x"}},
        {E::Utf8,
         4,
         "a\xFF|\xD0"
         "b\r\n",
         {"a\uFFFD|\uFFFDb", ""}},
        {E::Utf8, 8, "\t\xD0\x96|\t\xE4\xB8\xAD", {"        ", "Ж|       ", "中"}},
        // A combining mark takes no cell: it stays with its character, also across a wrap.
        {E::Utf8, 4, "\xD0\xB7\xD0\xB0\xCC\x81\xD0\xBC|\xD0\xBE\xD0\xBA", {"за\u0301м|о", "к"}},
        {E::Utf8, 2, "xa\xCC\x81\xCC\xA3|b", {"xa\u0301\u0323", "|b"}},
        {E::Utf8, 4, "\xE4\xB8\xAD\xCC\x81\t|!", {"中\u0301  ", "|!"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t caret = c.text.find('|');
        std::string bytes = c.text;
        bytes.erase(caret, 1);
        TextLayout layout;
        layout.setEncoding(c.encoding);
        layout.setColumns(c.columns);
        layout.setText(bytes);
        EXPECT_EQ(shownRows(layout, layout.cellOf({caret, false})), c.rows);
        EXPECT_EQ(layout.rowCount(), c.rows.size());
        // Every character start is the place found at its own cell.
        for (std::size_t pos = 0; pos <= bytes.size();) {
            const TextCell cell = layout.cellOf({pos, false});
            EXPECT_EQ(layout.placeAt(cell.row, cell.column).offset, pos) << "at " << pos;
            if (pos == bytes.size()) {
                break;
            }
            pos += bytes[pos] == '\r' && bytes[pos + 1] == '\n'
                       ? 2
                       : layout.decoder().decode(bytes, pos).bytes;
        }
    }
}

TEST(TextLayout, RowEndAndRowStartAreOneOffsetInTwoCells) {
    TextLayout layout;
    layout.setColumns(4);
    layout.setText("abcdefgh");
    EXPECT_EQ(layout.cellOf({4, false}), (TextCell{1, 0}));
    EXPECT_EQ(layout.cellOf({4, true}), (TextCell{0, 4}));
    EXPECT_EQ(layout.placeAt(0, 9), (TextPlace{4, true}));
    EXPECT_EQ(layout.placeAt(1, 9), (TextPlace{8, false}));
}

// The rows of a text by the plain rules, walking every character: the reference that the
// layout's shortcuts (sparse line starts, arithmetic rows, checkpoints) must agree with.
std::vector<std::size_t> referenceRowStarts(std::string_view text, E encoding,
                                            std::uint32_t columns) {
    const TextDecoder decoder(encoding);
    std::vector<std::size_t> starts{0};
    std::uint32_t column = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        if (text[pos] == '\n' || text[pos] == '\r') {
            pos += text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
            starts.push_back(pos);
            column = 0;
            continue;
        }
        const DecodedChar c = decoder.decode(text, pos);
        const std::uint32_t cells =
            c.code == U'\t' ? std::min(8 - column % 8, columns - column) : c.cells;
        if (column + cells > columns && column > 0) {
            starts.push_back(pos);
            column = 0;
            continue;
        }
        column += cells;
        pos += c.bytes;
        if (column >= columns && pos < text.size() && text[pos] != '\n' && text[pos] != '\r') {
            starts.push_back(pos);
            column = 0;
        }
    }
    return starts;
}

// Texts made of pieces that stress each path: short and long lines, runs of line breaks, tabs,
// Cyrillic and wide characters, invalid bytes, a line far longer than a chunk.
std::string mixedText(std::mt19937& random, std::size_t size) {
    const std::string pieces[] = {"abc ",
                                  "\n",
                                  "\r\n",
                                  "\r",
                                  "\t",
                                  "x\tyz",
                                  "\xD0\x96\xD1\x91",
                                  "\xE4\xB8\xAD",
                                  "\xD0\xB0\xCC\x81",
                                  "\xE2\x80\x8B\xD7\xA9\xD6\xB8",
                                  "\xFF",
                                  "\xD0",
                                  std::string(5000, 'q'),
                                  "\n\n\n\n\n\n"};
    std::string text;
    while (text.size() < size) {
        text += pieces[random() % std::size(pieces)];
    }
    return text;
}

TEST(TextLayout, AgreesWithTheReferenceOnMixedAndLongTexts) {
    std::mt19937 random(14);
    std::vector<std::string> texts;
    for (int i = 0; i < 4; ++i) {
        texts.push_back(mixedText(random, 60'000));
    }
    // Lines longer than LongLineBytes: plain, with tabs, in Cyrillic UTF-8, with wide characters.
    texts.push_back("start\n" + std::string(200'000, 'w') + "\nend");
    std::string tabbed;
    std::string cyrillic;
    std::string wide;
    std::string marked;
    for (int i = 0; i < 20'000; ++i) {
        tabbed += "ab\tcdefghijk\t";
        cyrillic += "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ";
        wide += "a\xE4\xB8\xAD\xE4\xB8\xAD";
        marked += "\xD0\xB7\xD0\xB0\xCC\x81\xD0\xBC\xD0\xBE\xD0\xBA ";
    }
    texts.insert(texts.end(), {tabbed, cyrillic, wide, marked});
    // Short lines of Cyrillic, most of them fitting a row of 93 cells but not of 93 bytes, some
    // with combining marks, which take no cell, or with Hebrew points.
    std::string lines;
    for (int i = 0; i < 3000; ++i) {
        for (int k = 0; k < i % 97; ++k) {
            lines += "\xD0\xB6";
            if (i % 7 == 3 && k % 5 == 0) {
                lines += i % 2 == 0 ? "\xCC\x81" : "\xD6\xB8";
            }
        }
        lines += i % 5 == 0 ? "\r\n" : "\n";
    }
    texts.push_back(lines);

    // Half of the layouts get the text as a refresh gives it: rewritten in place over another
    // text, whose index made ahead the first piece must discard, and indexed ahead in pieces, so
    // that CRLFs and UTF-8 characters fall across pieces' edges.
    bool indexAhead = false;
    for (const std::string& text : texts) {
        for (const E encoding : {E::Windows1251, E::Utf8}) {
            for (const std::uint32_t columns : {1u, 7u, 16u, 93u}) {
                indexAhead = !indexAhead;
                SCOPED_TRACE(testing::Message()
                             << "size " << text.size() << ", encoding " << encodingName(encoding)
                             << ", columns " << columns << ", indexed ahead " << indexAhead);
                TextLayout layout;
                layout.setEncoding(encoding);
                layout.setColumns(columns);
                std::string made(text.rbegin(), text.rend());
                if (indexAhead) {
                    layout.indexAhead(made, 0);
                    made.assign(text);
                    std::size_t from = 0;
                    for (std::size_t step = 0; from < made.size(); ++step) {
                        // Pieces of 64 bytes, whose edges fall where the index takes in whole
                        // blocks, then of odd sizes.
                        const std::size_t piece = from < made.size() / 2 ? 64 : 1 + step % 97 * 3;
                        const std::size_t to = std::min(made.size(), from + piece);
                        layout.indexAhead(std::string_view(made).substr(0, to), from);
                        from = to;
                    }
                } else {
                    made.assign(text);
                }
                layout.setText(made);
                const std::vector<std::size_t> starts = referenceRowStarts(text, encoding, columns);
                ASSERT_EQ(layout.rowCount(), starts.size());
                // Rows looked up one by one, and walked from the first.
                const std::size_t step = std::max<std::size_t>(1, starts.size() / 300);
                for (std::size_t r = 0; r < starts.size(); r += step) {
                    const TextRow row = layout.row(static_cast<std::uint32_t>(r));
                    ASSERT_EQ(row.start, starts[r]) << "row " << r;
                    ASSERT_EQ(layout.cellOf({row.start, false}).row, r) << "row " << r;
                }
                TextRow row = layout.row(0);
                std::size_t walked = 1;
                while (layout.next(row)) {
                    ASSERT_EQ(row.start, starts[walked]) << "row " << walked;
                    ++walked;
                }
                EXPECT_EQ(walked, starts.size());
            }
        }
    }
}

TEST(LineIndex, MadeInPiecesItIsTheIndexOfOnePass) {
    std::mt19937 random(64);
    for (int i = 0; i < 6; ++i) {
        std::string text = mixedText(random, 20'000);
        // A CRLF split at an edge of the pass's blocks.
        text.replace(127, 2, "\r\n");
        for (const bool countLeads : {false, true}) {
            LineIndex whole;
            whole.build(text, countLeads);
            LineIndex pieces;
            pieces.begin(countLeads);
            for (std::size_t to = 64; to < text.size(); to += 64 + (i % 2) * random() % 200) {
                pieces.extend(std::string_view(text).substr(0, to));
            }
            pieces.finish(text);
            ASSERT_EQ(pieces.lineCount(), whole.lineCount());
            ASSERT_EQ(pieces.chunks().size(), whole.chunks().size());
            for (std::size_t c = 0; c < whole.chunks().size(); ++c) {
                const LineIndex::Chunk& a = whole.chunks()[c];
                const LineIndex::Chunk& b = pieces.chunks()[c];
                ASSERT_EQ(std::tie(a.offset, a.line, a.widest, a.widestLeads),
                          std::tie(b.offset, b.line, b.widest, b.widestLeads))
                    << "chunk " << c;
                const std::size_t end =
                    c + 1 < whole.chunks().size() ? whole.chunks()[c + 1].offset : text.size();
                ASSERT_EQ(pieces.narrowUtf8(a.offset, end), whole.narrowUtf8(a.offset, end));
            }
        }
    }
}

TEST(TextLayout, AnIndexMadeAheadServesOnlyTheTextItWasMadeOf) {
    const std::string shown = "one\ntwo\nthree";
    const std::string next = "a much longer line\r\nand another";
    const std::string other = "x\ny";
    TextLayout layout;
    layout.setColumns(8);
    layout.setText(shown);
    layout.indexAhead(std::string_view(next).substr(0, 20), 0);
    layout.indexAhead(next, 20);
    EXPECT_EQ(shownRows(layout, {0, 0}), (std::vector<std::string>{"|one", "two", "three"}));
    layout.setText(other);
    EXPECT_EQ(shownRows(layout, {0, 0}), (std::vector<std::string>{"|x", "y"}));
    layout.indexAhead(std::string_view(next).substr(0, 20), 0);
    layout.indexAhead(next, 20);
    layout.setText(next);
    EXPECT_EQ(shownRows(layout, {9, 9}),
              (std::vector<std::string>{"a much l", "onger li", "ne", "and anot", "her"}));
}

TEST(TextLayout, TenMillionBytesWithoutABreakNeedNoWalk) {
    const std::string text(10'000'000, 'x');
    TextLayout layout;
    layout.setColumns(93);
    layout.setText(text);
    EXPECT_EQ(layout.rowCount(), (10'000'000 + 92) / 93);
    EXPECT_EQ(layout.row(100'000).start, 9'300'000u);
    EXPECT_EQ(layout.cellOf({9'300'005, false}), (TextCell{100'000, 5}));
    EXPECT_EQ(layout.placeAt(layout.rowCount() - 1, 1000), (TextPlace{10'000'000, false}));
}

}  // namespace
}  // namespace tarvel
