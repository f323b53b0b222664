#pragma once

#include "ShownBytes.h"
#include "ViewPainter.h"
#include "text/ByteSpan.h"
#include "text/HexLayout.h"
#include "text/TextLayout.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tarvel {

// Paints the rows of bytes (HexLayout): the offset, the pairs of digits, the characters. A range
// of bytes covers its pairs and its characters, and the caret stands in both parts.
class HexViewPainter : public ViewPainter {
public:
    HexViewPainter(const HexLayout& rows, const TextLayout& layout, const ShownBytes& bytes,
                   const ViewGlyphs& glyphs, const ByteSelection& selection,
                   const ByteHighlights& highlights)
        : ViewPainter(glyphs, selection, highlights),
          m_rows(rows),
          m_layout(layout),
          m_bytes(bytes) {}

    std::int64_t rowCount() const override { return m_rows.rowCount(); }
    void paint(QPainter& painter, const ViewPaintFrame& frame) override;

private:
    // Row `row` at `y`, which shows `rowBytes`.
    void paintRow(QPainter& painter, const ViewPaintFrame& frame, std::int64_t row, int y,
                  std::string_view rowBytes);
    // Adds to `areas` the cells of the row at `y` (its first byte `rowStart`, `count` bytes
    // long) that `span` covers.
    void addAreas(CellAreas& areas, std::size_t rowStart, std::size_t count, ByteSpan span,
                  int y) const;

    const HexLayout& m_rows;
    const TextLayout& m_layout;
    const ShownBytes& m_bytes;
    std::vector<CellAreas> m_highlighted;
};

}  // namespace tarvel
