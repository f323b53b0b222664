#pragma once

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

// The caret and the selection of a read-only text, over its layout: where each move of the keys
// and the mouse takes them. The selection runs from the anchor to the caret. A line break is one
// step, CRLF included; a character of several bytes is one step.
class CaretModel {
public:
    explicit CaretModel(const TextLayout& layout) : m_layout(layout) {}

    // Caret and anchor at the text's start, as for a new text.
    void reset();
    // Brings caret and anchor onto character starts, as after the encoding changed.
    void snapToCharacters();
    // Keeps caret and anchor on a text that grew or shrank under them, `oldSize` bytes long
    // before: each stays on its byte while that byte is still there, else goes to the new end. A
    // caret at the old end without a selection goes on to the new end, where a followed log's
    // new lines come.
    void keepOnChangedText(std::size_t oldSize);

    TextPlace caret() const { return m_caret; }
    TextCell caretCell() const { return m_layout.cellOf(m_caret); }
    std::size_t selectionStart() const { return std::min(m_caret.offset, m_anchor); }
    std::size_t selectionEnd() const { return std::max(m_caret.offset, m_anchor); }
    bool hasSelection() const { return m_caret.offset != m_anchor; }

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
    TextPlace m_caret;
    std::size_t m_anchor = 0;
    // Column that the row and page moves aim for, kept while they repeat.
    double m_goalColumn = -1;
};

}  // namespace tarvel
