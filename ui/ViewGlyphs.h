#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace tarvel {

// What each character of the view looks like in its fixed-pitch font: the glyph shown for it
// (control characters as visible pictures) and whether that glyph has exactly the cell's width,
// so that it can be drawn in one run with its neighbours. The glyphs on the grid are drawn by
// their index in the font, at their cells: a grid needs no text shaping, which would cost more
// than the rest of a paint.
class ViewGlyphs {
public:
    ViewGlyphs();

    const QFont& font() const { return m_font; }
    qreal cellWidth() const { return m_cellWidth; }
    int rowHeight() const { return m_rowHeight; }
    int ascent() const { return m_ascent; }

    // The character drawn for `code`: tab, line breaks and zero as a blank, other control
    // characters as pictures the font has, a soft hyphen as a hyphen.
    char32_t shownAs(char32_t code) const;
    // Whether the glyph drawn for `code` sits on the grid (the font has it at the cell's width).
    bool onGrid(char32_t code) const { return gridGlyph(code) != 0; }
    // For a character on the grid, 1 + the index in rawFont() of the glyph drawn for it; else 0.
    std::uint32_t gridGlyph(char32_t code) const;
    const QRawFont& rawFont() const { return m_rawFont; }
    // A glyph that is not on the grid, shaped by itself (from a fallback font if need be) with
    // its origin on the baseline at its cell's left edge, as the glyphs on the grid are.
    QList<QGlyphRun> offGrid(char32_t code) const;
    // A character with the zero-width characters that join it, shaped together so that the
    // marks sit on it, placed as offGrid places its glyphs.
    QList<QGlyphRun> joined(char32_t code, const QString& marks) const;

    // At most this many zero-width characters of one character are drawn: they all sit on one
    // cell, and a run of thousands would only cost time.
    static constexpr int MostMarksDrawn = 30;

private:
    bool measureOnGrid(char32_t shown) const;
    std::uint32_t findGridGlyph(char32_t code) const;
    QList<QGlyphRun> shaped(const QString& text) const;

    QFont m_font;
    QFontMetricsF m_metrics;
    QRawFont m_rawFont;
    qreal m_cellWidth = 1;
    int m_rowHeight = 1;
    int m_ascent = 0;
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };
    static constexpr std::size_t GridGlyphCount = 0x10000;
    // For each character of the basic plane: 0 not yet known, 1 off the grid, else 2 + the index
    // of its glyph. Taken from calloc, whose large blocks are the system's zero pages until a
    // character on them is first looked up: clearing 256 KB would cost the window's start more
    // than half a millisecond.
    std::unique_ptr<std::uint32_t[], FreeDeleter> m_gridGlyphs;
    mutable QHash<char32_t, QList<QGlyphRun>> m_offGrid;
    // The characters with marks seen lately; emptied when it grows past a bound.
    mutable QHash<QString, QList<QGlyphRun>> m_joined;
};

}  // namespace tarvel
