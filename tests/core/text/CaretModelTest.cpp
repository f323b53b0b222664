// The caret and the selection over a layout: where each key takes them. The table rows are
// markup: a text with `|` for the caret and `{` for the anchor of a selection (none: no
// selection), and after the moves either the rows as shown with `|` at the caret's cell, or the
// text marked again.
#include "ShownRows.h"
#include "text/CaretModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvel {
namespace {

using E = TextEncoding;
using M = CaretMove;
using test::shownRows;

struct Marked {
    std::string bytes;
    std::size_t caret = 0;
    std::size_t anchor = 0;
};

Marked unmark(const std::string& marked) {
    Marked result;
    bool anchored = false;
    for (const char c : marked) {
        if (c == '|') {
            result.caret = result.bytes.size();
        } else if (c == '{') {
            result.anchor = result.bytes.size();
            anchored = true;
        } else {
            result.bytes += c;
        }
    }
    if (!anchored) {
        result.anchor = result.caret;
    }
    return result;
}

std::string mark(const std::string& bytes, const CaretModel& model) {
    const std::size_t caret = model.caret().offset;
    const std::size_t anchor =
        model.selectionStart() == caret ? model.selectionEnd() : model.selectionStart();
    std::string marked;
    for (std::size_t pos = 0; pos <= bytes.size(); ++pos) {
        if (model.hasSelection() && pos == anchor) {
            marked += '{';
        }
        if (pos == caret) {
            marked += '|';
        }
        if (pos < bytes.size()) {
            marked += bytes[pos];
        }
    }
    return marked;
}

// A layout of the marked text with a caret model placed as marked.
struct Fixture {
    Fixture(E encoding, std::uint32_t columns, const std::string& marked) : text(unmark(marked)) {
        layout.setEncoding(encoding);
        layout.setColumns(columns);
        layout.setText(text.bytes);
        model.placeCaret({text.anchor, false}, false);
        model.placeCaret({text.caret, false}, true);
    }
    Marked text;
    TextLayout layout;
    ByteSelection selection;
    CaretModel model{layout, selection};
};

TEST(CaretModel, KeysMoveTheCaretOverTheMarkedTexts) {
    const struct {
        E encoding;
        std::uint32_t columns;
        std::string text;
        std::vector<M> moves;
        std::vector<std::string> rows;
    } cases[] = {
        {E::Windows1251, 4, "ab|cdefg", {M::NextChar}, {"abc|d", "efg"}},
        // Past a row's last character the caret goes on at the start of the next row.
        {E::Windows1251, 4, "abc|defg", {M::NextChar}, {"abcd", "|efg"}},
        {E::Windows1251, 4, "ab|", {M::NextChar}, {"ab|"}},
        {E::Windows1251, 4, "|ab", {M::PreviousChar}, {"|ab"}},
        // A line break is one step, CRLF included; so is a character of several bytes.
        {E::Windows1251, 8, "ab|\r\ncd", {M::NextChar}, {"ab", "|cd"}},
        {E::Windows1251, 8, "ab\r\n|cd", {M::PreviousChar}, {"ab|", "cd"}},
        {E::Windows1251, 8, "a\r|\rb", {M::PreviousChar}, {"a|", "", "b"}},
        {E::Windows1251, 8, "a|\r\rb", {M::NextChar}, {"a", "|", "b"}},
        {E::Utf8, 8, "|\xD0\x96\xE4\xB8\xAD!", {M::NextChar, M::NextChar}, {"Ж中|!"}},
        {E::Utf8, 8, "\xD0\x96\xE4\xB8\xAD|!", {M::PreviousChar, M::PreviousChar}, {"|Ж中!"}},
        {E::Utf8, 8, "a|\xFF\xD0z", {M::NextChar, M::NextChar}, {"a\uFFFD\uFFFD|z"}},
        // A combining mark is no stop of its own: the caret steps over it with its character.
        {E::Utf8, 8, "\xD0\xB7|\xD0\xB0\xCC\x81\xD0\xBC", {M::NextChar}, {"за\u0301|м"}},
        {E::Utf8, 8, "\xD0\xB7\xD0\xB0\xCC\x81|\xD0\xBC", {M::PreviousChar}, {"з|а\u0301м"}},
        {E::Utf8, 8, "|e\xCC\x81\xCC\xA3\nx", {M::RowEnd}, {"e\u0301\u0323|", "x"}},
        {E::Utf8, 8, "ab\ne\xCC\x81|", {M::PreviousRow}, {"a|b", "e\u0301"}},
        {E::Windows1251, 16, "|\tx", {M::NextChar}, {"        |x"}},
        // End stops at the row's end, which for a wrapped row shows after its last character.
        {E::Windows1251, 4, "a|bcdefg", {M::RowEnd}, {"abcd|", "efg"}},
        {E::Windows1251, 4, "abcdef|g", {M::RowStart}, {"abcd", "|efg"}},
        {E::Windows1251, 4, "abcd|efg", {M::RowEnd}, {"abcd", "efg|"}},
        {E::Windows1251, 8, "ab\r\nc|d", {M::TextStart}, {"|ab", "cd"}},
        {E::Windows1251, 8, "a|b\r\ncd", {M::TextEnd}, {"ab", "cd|"}},
        // Up and down aim for the column they started from, through shorter rows.
        {E::Windows1251, 8, "abcd|ef\nab\nabcdef", {M::NextRow}, {"abcdef", "ab|", "abcdef"}},
        {E::Windows1251,
         8,
         "abcd|ef\nab\nabcdef",
         {M::NextRow, M::NextRow},
         {"abcdef", "ab", "abcd|ef"}},
        {E::Windows1251,
         8,
         "abcdef\nab\nabc|def",
         {M::PreviousRow, M::PreviousRow},
         {"abc|def", "ab", "abcdef"}},
        {E::Windows1251, 8, "ab\ncd|", {M::NextRow}, {"ab", "cd|"}},
        {E::Windows1251, 8, "a|b\ncd", {M::PreviousRow}, {"a|b", "cd"}},
        {E::Windows1251, 4, "ab|cdefgh", {M::NextRow}, {"abcd", "ef|gh"}},
        // A page is two rows here; it stops at the first and the last row.
        {E::Windows1251, 8, "a|\nb\nc\nd", {M::NextPage}, {"a", "b", "c|", "d"}},
        {E::Windows1251, 8, "a|\nb\nc\nd", {M::NextPage, M::NextPage}, {"a", "b", "c", "d|"}},
        {E::Windows1251, 8, "a\nb|\nc\nd", {M::PreviousPage}, {"a|", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f(c.encoding, c.columns, c.text);
        for (const M move : c.moves) {
            f.model.move(move, false, 2);
        }
        EXPECT_EQ(shownRows(f.layout, f.model.caretCell()), c.rows);
        EXPECT_FALSE(f.model.hasSelection());
    }
}

TEST(CaretModel, MovesWithShiftSelectFromTheAnchor) {
    const struct {
        std::string text;
        std::vector<M> moves;
        std::string selected;
    } cases[] = {
        {"ab|cdef", {M::NextChar, M::NextChar}, "ab{cd|ef"},
        {"abc|def", {M::PreviousChar, M::PreviousChar}, "a|bc{def"},
        {"ab{cd|ef", {M::PreviousChar, M::PreviousChar}, "ab|cdef"},
        {"ab{cd|ef", {M::PreviousChar, M::PreviousChar, M::PreviousChar}, "a|b{cdef"},
        {"a|b\r\ncd", {M::RowEnd, M::NextChar}, "a{b\r\n|cd"},
        {"ab|\ncd", {M::NextRow}, "ab{\ncd|"},
        {"ab\nc|d", {M::TextStart}, "|ab\nc{d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f(E::Windows1251, 8, c.text);
        for (const M move : c.moves) {
            f.model.move(move, true, 2);
        }
        EXPECT_EQ(mark(f.text.bytes, f.model), c.selected);
    }
}

TEST(CaretModel, PlacingSelectingAndNewTexts) {
    Fixture f(E::Windows1251, 8, "ab{cd|ef");
    f.model.placeCaret({1, false}, false);
    EXPECT_EQ(mark(f.text.bytes, f.model), "a|bcdef") << "a click without Shift drops it";
    f.model.placeCaret({4, false}, true);
    EXPECT_EQ(mark(f.text.bytes, f.model), "a{bcd|ef");
    f.model.selectAll();
    EXPECT_EQ(mark(f.text.bytes, f.model), "{abcdef|");
    f.model.select(2, 4);
    EXPECT_EQ(mark(f.text.bytes, f.model), "ab{cd|ef");
    f.model.reset();
    EXPECT_EQ(mark(f.text.bytes, f.model), "|abcdef");
}

TEST(CaretModel, ANewEncodingBringsCaretAndAnchorOntoCharacterStarts) {
    const struct {
        std::string text;
        std::string snapped;
    } cases[] = {
        {"a\xD0|\x96z", "a|\xD0\x96z"},
        {"a\xE4\xB8|\xAD{z", "a|\xE4\xB8\xAD{z"},
        {"{\xF0\x9F\x98|\x80", "|\xF0\x9F\x98\x80"},
        // A byte that starts no character is a character of its own.
        {"\xD0|\xD0\x96", "\xD0|\xD0\x96"},
        // A combining mark belongs to the character before it.
        {"\xD0\xB0|\xCC\x81{z", "|\xD0\xB0\xCC\x81{z"},
        {"a\xCC\x81\xCD|\xA3", "|a\xCC\x81\xCD\xA3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f(E::Windows1251, 8, c.text);
        f.layout.setEncoding(E::Utf8);
        f.model.snapToCharacters();
        EXPECT_EQ(mark(f.text.bytes, f.model), c.snapped);
    }
}

// A followed file that grew or shrank under the caret: the marked text before, the text after,
// and where caret and anchor are then.
TEST(CaretModel, ATextThatChangedUnderThemKeepsCaretAndAnchorOnTheirBytes) {
    const struct {
        std::string before;
        std::string after;
        std::string kept;
    } cases[] = {
        {"ab|c", "abcdef", "ab|cdef"},
        {"a{bc|", "abcdef", "a{bc|def"},
        // At the end without a selection the caret goes on to the new end, either way.
        {"abc|", "abcdef", "abcdef|"},
        {"abcdef|", "abc", "abc|"},
        {"|", "ab", "ab|"},
        // What is cut away leaves the selection.
        {"abcd{ef|", "abcde", "abcd{e|"},
        {"ab|cdef{", "abc", "ab|c{"},
        {"ab{cdef|", "a", "a|"},
        // Bytes that changed in place: a caret inside a character goes to its start.
        {"abc|d", "a\xE4\xB8\xADz", "a|\xE4\xB8\xADz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Fixture f(E::Utf8, 8, c.before);
        f.layout.setText(c.after);
        f.model.keepOnChangedText(f.text.bytes.size());
        EXPECT_EQ(mark(c.after, f.model), c.kept);
    }
}

// The byte view moves the same selection by bytes: the text's caret then goes on from where that
// left it, and a row move aims for the column it stands in, not one an earlier row move kept.
TEST(CaretModel, MovesGoOnFromWhereTheSelectionWasPlacedByAnother) {
    Fixture f(E::Windows1251, 20, "abcdef|gh\nab\nabcdefgh");
    f.model.move(M::NextRow, false, 2);
    EXPECT_EQ(mark(f.text.bytes, f.model), "abcdefgh\nab|\nabcdefgh");
    f.selection.place({10, false}, false);
    f.model.move(M::NextRow, false, 2);
    EXPECT_EQ(mark(f.text.bytes, f.model), "abcdefgh\nab\na|bcdefgh")
        << "not column 6, where the first row move aimed";
    f.selection.select(1, 4);
    f.model.move(M::NextChar, true, 2);
    EXPECT_EQ(mark(f.text.bytes, f.model), "a{bcde|fgh\nab\nabcdefgh");
}

// A followed text's change as the byte view takes it, by bytes alone (no characters to snap to):
// caret, anchor, the sizes before and after, where caret and anchor are then.
TEST(ByteSelection, AChangedTextKeepsCaretAndAnchorOnTheirBytes) {
    const struct {
        std::size_t caret, anchor, oldSize, newSize;
        std::size_t keptCaret, keptAnchor;
    } cases[] = {
        {2, 2, 6, 9, 2, 2}, {6, 6, 6, 9, 9, 9}, {6, 6, 6, 3, 3, 3},
        {5, 1, 6, 3, 3, 1}, {1, 5, 6, 3, 1, 3}, {2, 4, 6, 9, 2, 4},
    };
    for (const auto& c : cases) {
        ByteSelection selection;
        selection.set({c.caret, false}, c.anchor);
        selection.keepOnChangedText(c.oldSize, c.newSize);
        EXPECT_EQ(selection.caret().offset, c.keptCaret) << c.caret << " " << c.newSize;
        EXPECT_EQ(selection.anchor(), c.keptAnchor) << c.anchor << " " << c.newSize;
    }
}

}  // namespace
}  // namespace tarvel
