#pragma once

#include "text/ByteSelection.h"
#include "text/TextLayout.h"

#include <cstddef>
#include <cstdint>

namespace tarvel {

enum class CaretMove {
    NextChar,
    PreviousChar,
    NextRow,
    PreviousRow,
    NextPage,
    PreviousPage,
    RowStart,
    RowEnd,
    TextStart,
    TextEnd,
};

// The moves of the keys and the mouse over the rows of a read-only text: where each takes the
// caret and the selection of `selection`, which others may move too (the byte view moves it by
// bytes). A line break is one step, CRLF included; a character of several bytes is one step.
class CaretModel {
public:
    CaretModel(const TextLayout& layout, ByteSelection& selection)
        : m_layout(layout), m_selection(selection) {}

    // Caret and anchor at the text's start, as for a new text.
    void reset();
    // Brings caret and anchor onto character starts, as after the encoding changed.
    void snapToCharacters();
    // Keeps caret and anchor on a text that grew or shrank under them, `oldSize` bytes long
    // before (see ByteSelection::keepOnChangedText), on character starts.
    void keepOnChangedText(std::size_t oldSize);

    TextPlace caret() const { return m_selection.caret(); }
    TextCell caretCell() const { return m_layout.cellOf(caret()); }
    std::size_t selectionStart() const { return m_selection.start(); }
    std::size_t selectionEnd() const { return m_selection.end(); }
    bool hasSelection() const { return m_selection.hasSelection(); }

    // `pageRows` is how far the page moves go. With `select` the anchor stays.
    void move(CaretMove move, bool select, std::uint32_t pageRows);
    void placeCaret(TextPlace place, bool select);
    void selectAll();
    // Selects [from, to) with the caret at `to`.
    void select(std::size_t from, std::size_t to);

private:
    TextPlace moved(CaretMove move, std::uint32_t pageRows);
    TextPlace toRow(std::int64_t row);
    std::size_t snapped(std::size_t offset) const;

    const TextLayout& m_layout;
    ByteSelection& m_selection;
    // Column that the row and page moves aim for, kept while they repeat: only while the caret
    // still stands where the last of them left it, as another view may have moved it since.
    double m_goalColumn = -1;
    TextPlace m_goalFrom;
};

}  // namespace tarvel
