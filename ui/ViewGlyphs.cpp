#include "ViewGlyphs.h"

#include "WindowFonts.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <array>
#include <cmath>
#include <new>

namespace tarvel {

namespace {

QString textOf(char32_t code) {
    return QString::fromUcs4(&code, 1);
}

}  // namespace

ViewGlyphs::ViewGlyphs()
    : m_font(viewFont()),
      m_metrics(m_font),
      m_rawFont(QRawFont::fromFont(m_font)),
      m_gridGlyphs(
          static_cast<std::uint32_t*>(std::calloc(GridGlyphCount, sizeof(std::uint32_t)))) {
    if (!m_gridGlyphs) {
        throw std::bad_alloc();
    }
    m_cellWidth = m_metrics.horizontalAdvance(QLatin1Char('0'));
    const QFontMetrics intMetrics(m_font);
    m_rowHeight = std::max(1, intMetrics.lineSpacing());
    m_ascent = intMetrics.ascent();
}

// Control characters show as the Unicode control pictures when the font has them, else as the
// glyphs old text screens gave them, which common fixed-pitch fonts carry; a glyph from the font
// itself keeps the columns in line.
char32_t ViewGlyphs::shownAs(char32_t code) const {
    static constexpr std::array<char16_t, 32> ScreenGlyphs = {
        u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
        u'\u25D8', u' ',      u' ',      u'\u2642', u'\u2640', u' ',      u'\u266B', u'\u263C',
        u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
        u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};
    auto firstInFont = [&](char32_t preferred, char32_t other) {
        return m_metrics.inFontUcs4(preferred) || !m_metrics.inFontUcs4(other) ? preferred : other;
    };
    if (code == U'\t' || code == U'\n' || code == U'\r' || code == 0) {
        return U' ';  // tabs are spread over blanks; a zero byte is a blank anyway
    }
    if (code < 32) {
        return firstInFont(0x2400 + code, ScreenGlyphs[code]);
    }
    if (code == 127) {
        return firstInFont(U'\u2421', U'\u2302');
    }
    if (code >= 0x80 && code < 0xA0) {
        return firstInFont(U'\u25A1', U'\uFFFD');  // a C1 control, or a byte without a character
    }
    if (code == 0xAD) {
        return U'-';  // a soft hyphen would be drawn with no width
    }
    return code;
}

bool ViewGlyphs::measureOnGrid(char32_t shown) const {
    // A glyph the font lacks comes from a fallback font whose width is its own. Right-to-left
    // letters and combining marks stand alone too: in a run they would be reordered or joined
    // to their neighbours.
    const QChar::Direction direction = QChar::direction(shown);
    if (direction == QChar::DirR || direction == QChar::DirAL || QChar::isMark(shown)) {
        return false;
    }
    return m_metrics.inFontUcs4(shown) &&
           std::abs(m_metrics.horizontalAdvance(textOf(shown)) - m_cellWidth) < 0.01;
}

std::uint32_t ViewGlyphs::gridGlyph(char32_t code) const {
    if (code >= GridGlyphCount) {
        return 0;
    }
    std::uint32_t& known = m_gridGlyphs[code];
    if (known == 0) {
        known = findGridGlyph(code) + 1;
    }
    return known - 1;
}

std::uint32_t ViewGlyphs::findGridGlyph(char32_t code) const {
    const char32_t shown = shownAs(code);
    if (!m_rawFont.isValid() || !measureOnGrid(shown)) {
        return 0;
    }
    const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(textOf(shown));
    return glyphs.size() == 1 && glyphs[0] != 0 ? glyphs[0] + 1 : 0;
}

// Shaped by the toolkit's text layout, whose baseline lies at its line's ascent; with a glyph
// from a fallback font that ascent is the fallback's, not the view font's, so the glyphs are
// moved onto a baseline of their own at 0 and drawn on the row's.
QList<QGlyphRun> ViewGlyphs::shaped(const QString& text) const {
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        return {};
    }
    const QPointF toBaseline(0, -(line.y() + line.ascent()));
    QList<QGlyphRun> runs = line.glyphRuns();
    for (QGlyphRun& run : runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions) {
            position += toBaseline;
        }
        run.setPositions(positions);
    }
    return runs;
}

QList<QGlyphRun> ViewGlyphs::offGrid(char32_t code) const {
    auto it = m_offGrid.find(code);
    if (it == m_offGrid.end()) {
        it = m_offGrid.insert(code, shaped(textOf(shownAs(code))));
    }
    return *it;
}

QList<QGlyphRun> ViewGlyphs::joined(char32_t code, const QString& marks) const {
    const QString text = textOf(shownAs(code)) + marks;
    auto it = m_joined.find(text);
    if (it == m_joined.end()) {
        if (m_joined.size() >= 4096) {
            m_joined.clear();
        }
        it = m_joined.insert(text, shaped(text));
    }
    return *it;
}

}  // namespace tarvel
