#pragma once

#include "ViewGlyphs.h"
#include "text/ByteHighlights.h"
#include "text/ByteSelection.h"

#include <QGlyphRun>
#include <QList>
#include <QPalette>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <vector>

class QPainter;

namespace tarvel {

// What one paint of the view's rows needs to know besides the rows: which of them show, whether
// the view has the focus (the caret shows only then) and the colours of its state.
struct ViewPaintFrame {
    std::int64_t firstRow = 0;
    // One past the last row painted; the last may be shown in part.
    std::int64_t endRow = 0;
    bool focused = false;
    QPalette palette;
    QPalette::ColorGroup group = QPalette::Active;
};

// Cells of the view covered by a range of bytes: the selection or a highlight, one rectangle for
// a row of text, two for a row of bytes (the pairs and their characters).
using CellAreas = std::vector<QRectF>;

// Paints one way of showing the view's text, a row at a time on a grid of fixed-pitch cells. The
// selection and the highlighted ranges are held by the view, in bytes; each painter only maps
// them to its cells. A row is painted in layers: the highlighted ranges in the colour of their
// kind, the selection over them, the glyphs, the selected glyphs again in the selection's own
// colour, the caret.
class ViewPainter {
public:
    // Room left of the first column, in pixels.
    static constexpr qreal LeftMargin = 2;

    virtual ~ViewPainter() = default;
    virtual std::int64_t rowCount() const = 0;
    virtual void paint(QPainter& painter, const ViewPaintFrame& frame) = 0;

    // The background of the bytes highlighted as `kind`: light, so that the text stays readable,
    // and unlike any palette's selection.
    static QColor highlightColor(HighlightKind kind);

protected:
    ViewPainter(const ViewGlyphs& glyphs, const ByteSelection& selection,
                const ByteHighlights& highlights)
        : m_glyphs(glyphs), m_selection(selection), m_highlights(highlights) {}

    // The rectangle of the cells [from, to) of the row whose top is at `y`.
    QRectF cells(qreal from, qreal to, int y) const;

    // A row's glyphs are gathered cell by cell, then drawn with its areas.
    void startRow();
    // The glyph of `code` at `column`: on the grid when the character is one cell wide
    // (`oneCell`) and the font has it so, else drawn by itself at its cell so that the columns
    // stay in line. Inline: it runs for every cell painted.
    void addGlyph(std::uint32_t column, char32_t code, bool oneCell) {
        const std::uint32_t glyph = oneCell ? m_glyphs.gridGlyph(code) : 0;
        if (glyph == 0) {
            m_loose.push_back({column, m_glyphs.offGrid(code)});
        } else if (code != U' ') {
            m_rowGlyphs.push_back(glyph - 1);
            m_rowPositions.push_back(QPointF(column * m_glyphs.cellWidth(), 0));
        }
    }
    // A character with the marks that join it, drawn together at `column`.
    void addJoined(std::uint32_t column, QList<QGlyphRun> runs);
    // Draws the row at `y` over its areas: `highlighted` for each kind (in AllHighlightKinds'
    // order, the later over the earlier), then `selected`.
    void drawRow(QPainter& painter, const ViewPaintFrame& frame, int y,
                 const std::vector<CellAreas>& highlighted, const CellAreas& selected);
    // The caret's bar at the left edge of cell `column` of the row at `y`.
    void drawCaret(QPainter& painter, const ViewPaintFrame& frame, int column, int y) const;

    const ViewGlyphs& m_glyphs;
    const ByteSelection& m_selection;
    const ByteHighlights& m_highlights;

private:
    struct LooseGlyphs {
        std::uint32_t column;
        QList<QGlyphRun> runs;
    };
    void drawGlyphs(QPainter& painter, int y) const;

    // One row's glyphs on the grid and their places, kept between rows and paints; those drawn
    // by themselves.
    QList<quint32> m_rowGlyphs;
    QList<QPointF> m_rowPositions;
    std::vector<LooseGlyphs> m_loose;
};

}  // namespace tarvel
