#pragma once

#include "ViewPainter.h"
#include "text/ByteSpan.h"
#include "text/TextLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tarvel {

// Paints the text's rows as the layout wraps them: each character in its cells, tabs and line
// breaks blank. A range of bytes covers the cells of the characters it holds, and the cell after
// a line's end when it runs on past its line break.
class TextViewPainter : public ViewPainter {
public:
    TextViewPainter(const TextLayout& layout, const ViewGlyphs& glyphs,
                    const ByteSelection& selection, const ByteHighlights& highlights)
        : ViewPainter(glyphs, selection, highlights), m_layout(layout) {}

    std::int64_t rowCount() const override { return m_layout.rowCount(); }
    void paint(QPainter& painter, const ViewPaintFrame& frame) override;

private:
    void paintRow(QPainter& painter, const ViewPaintFrame& frame, const TextRow& row, int y);
    // The cells of the row at `y` that `span` covers, if any; `endColumn` is where its last
    // character ends.
    std::optional<QRectF> areaOf(const TextRow& row, ByteSpan span, std::uint32_t endColumn,
                                 int y) const;
    // The column where the first character at or after `offset` of the row starts.
    std::uint32_t columnAt(std::size_t offset) const;
    // Whether the row ends its line and another follows, so that its line break can be covered.
    bool endsLineBeforeAnother(const TextRow& row) const;

    const TextLayout& m_layout;
    // Where each character of the row being painted starts, and the row's end: byte, column.
    std::vector<std::pair<std::size_t, std::uint32_t>> m_starts;
    std::array<std::span<const ByteSpan>, AllHighlightKinds.size()> m_within;
    std::vector<CellAreas> m_highlighted;
    // The caret's cell, found once a paint.
    TextCell m_caret;
};

}  // namespace tarvel
