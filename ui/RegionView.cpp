#include "RegionView.h"

#include "Cp1251.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tarvel {

namespace {

// A line start carries in its top bit whether the line holds a tab; only such lines need a walk
// to find where their rows wrap.
constexpr std::uint32_t kTabFlag = 0x8000'0000u;
constexpr std::uint32_t kOffsetMask = 0x7FFF'FFFFu;
// Offsets are 31-bit; the region shown never comes near it, longer texts are cut there.
constexpr std::size_t kMaxBytes = kOffsetMask;
constexpr std::uint32_t kTabStop = 8;
// Long lines with tabs remember where every this many rows start, so that scrolling deep into
// one costs a walk of a few rows and the memory stays far below one entry per row.
constexpr std::uint32_t kCheckpointRows = 256;
constexpr qreal kLeftMargin = 2;

constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080u;

// 16 bytes compared at once: SIMD on every common target, and still correct on any other.
using Block = unsigned char __attribute__((vector_size(16)));

// Byte index inside an eight-byte word loaded from memory, of the lowest flagged byte.
unsigned firstFlaggedByte(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<unsigned>(std::countr_zero(mask)) / 8;
    } else {
        return static_cast<unsigned>(std::countl_zero(mask)) / 8;
    }
}

std::uint64_t withoutFirstFlaggedByte(std::uint64_t mask) {
    if constexpr (std::endian::native == std::endian::little) {
        return mask & (mask - 1);
    } else {
        return mask & ~(std::uint64_t{1} << (63 - std::countl_zero(mask)));
    }
}

struct Cell {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
};

struct Place {
    std::size_t offset = 0;
    // The offset is the first byte of a wrapped row but the caret shows at the end of the row
    // above, as after End or a click past the end of a wrapped row.
    bool atRowEnd = false;
};

QFont viewFont() {
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(11);
    if (QFontInfo(font).family() != QLatin1String("Liberation Mono")) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(11);
    }
    font.setStyleHint(QFont::TypeWriter);
    font.setKerning(false);
    return font;
}

}  // namespace

struct RegionView::Impl {
    std::string_view bytes;

    // Start of every line (LF, CR and CRLF end one), with the tab flag in the top bit.
    std::vector<std::uint32_t> lines{0};
    // First wrapped row of every line, and the total row count at the end; left empty while no
    // line wraps, the common case, for then a row is a line.
    bool rowsAreLines = true;
    std::vector<std::uint32_t> lineRows;
    struct Checkpoint {
        std::uint32_t row;
        std::uint32_t offset;
    };
    std::vector<Checkpoint> checkpoints;
    std::uint32_t columns = 0;

    std::size_t caret = 0;
    std::size_t anchor = 0;
    bool caretAtRowEnd = false;
    // Column that Up, Down and the page keys aim for, kept while they repeat.
    std::int64_t goalColumn = -1;
    bool dragging = false;

    QFont font = viewFont();
    qreal cellWidth = 1;
    int rowHeight = 1;
    int ascent = 0;
    // What each byte shows as, and whether that glyph has exactly the cell's width so that it can
    // be drawn in one run with its neighbours.
    std::array<QChar, 256> glyph{};
    std::array<bool, 256> onGrid{};
    std::array<QStaticText, 256> offGridGlyph;
    QString rowText;

    Impl() {
        const QFontMetricsF metrics(font);
        cellWidth = metrics.horizontalAdvance(QLatin1Char('0'));
        const QFontMetrics intMetrics(font);
        rowHeight = std::max(1, intMetrics.lineSpacing());
        ascent = intMetrics.ascent();
        for (unsigned b = 0; b < 256; ++b) {
            glyph[b] = displayChar(static_cast<unsigned char>(b), metrics);
            // A glyph the font lacks comes from a fallback font whose width is its own.
            onGrid[b] = metrics.inFont(glyph[b]) &&
                        std::abs(metrics.horizontalAdvance(glyph[b]) - cellWidth) < 0.01;
            if (!onGrid[b]) {
                offGridGlyph[b].setText(QString(glyph[b]));
                offGridGlyph[b].setTextFormat(Qt::PlainText);
                offGridGlyph[b].prepare(QTransform(), font);
            }
        }
    }

    // Control bytes show as the Unicode control pictures when the font has them, else as the
    // glyphs old text screens gave them, which common fixed-pitch fonts carry; a glyph from the
    // font itself keeps the columns in line.
    QChar displayChar(unsigned char b, const QFontMetricsF& metrics) const {
        static constexpr std::array<char16_t, 32> kScreenGlyphs = {
            u' ',      u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
            u'\u25D8', u' ',      u' ',      u'\u2642', u'\u2640', u' ',      u'\u266B', u'\u263C',
            u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
            u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC'};
        auto firstInFont = [&](QChar preferred, QChar other) {
            return metrics.inFont(preferred) || !metrics.inFont(other) ? preferred : other;
        };
        if (b == '\t' || b == '\n' || b == '\r' || b == 0) {
            return QChar(u' ');  // tabs are spread over blanks; a zero byte is a blank anyway
        }
        if (b < 32) {
            return firstInFont(QChar(static_cast<char16_t>(0x2400 + b)), QChar(kScreenGlyphs[b]));
        }
        if (b == 127) {
            return firstInFont(QChar(u'\u2421'), QChar(u'\u2302'));
        }
        if (b == 0x98) {
            return firstInFont(QChar(u'\u25A1'),
                               QChar(u'\uFFFD'));  // no character in the code page
        }
        if (b == 0xAD) {
            return QChar(u'-');  // a soft hyphen would be drawn with no width
        }
        return QChar(Cp1251ToUnicode(b));
    }

    unsigned char at(std::size_t pos) const { return static_cast<unsigned char>(bytes[pos]); }

    // --- Lines -----------------------------------------------------------------------------

    void noteControl(std::size_t pos) {
        switch (at(pos)) {
            case '\t':
                lines.back() |= kTabFlag;
                break;
            case '\r':
                lines.push_back(static_cast<std::uint32_t>(pos + 1));
                break;
            default:  // LF: after a CR it only moves the start the CR gave the next line
                if (pos > 0 && at(pos - 1) == '\r') {
                    lines.back() = static_cast<std::uint32_t>(pos + 1);
                } else {
                    lines.push_back(static_cast<std::uint32_t>(pos + 1));
                }
                break;
        }
    }

    // One pass over the text, 32 bytes at a time; blocks without a tab or line break cost a
    // compare and a test. The vector keeps its capacity from the last text.
    void indexLines() {
        lines.clear();
        lines.push_back(0);
        const char* p = bytes.data();
        const std::size_t n = bytes.size();
        std::size_t i = 0;
        for (; i + 32 <= n; i += 32) {
            Block low;
            Block high;
            std::memcpy(&low, p + i, 16);
            std::memcpy(&high, p + i + 16, 16);
            const Block lowHit = (low == '\n') | (low == '\r') | (low == '\t');
            const Block highHit = (high == '\n') | (high == '\r') | (high == '\t');
            std::array<std::uint64_t, 4> words;
            std::memcpy(words.data(), &lowHit, 16);
            std::memcpy(words.data() + 2, &highHit, 16);
            if ((words[0] | words[1] | words[2] | words[3]) == 0) {
                continue;
            }
            for (std::size_t k = 0; k < 4; ++k) {
                for (std::uint64_t mask = words[k] & kHighBits; mask != 0;
                     mask = withoutFirstFlaggedByte(mask)) {
                    noteControl(i + 8 * k + firstFlaggedByte(mask));
                }
            }
        }
        for (; i < n; ++i) {
            const unsigned char b = at(i);
            if (b == '\n' || b == '\r' || b == '\t') {
                noteControl(i);
            }
        }
    }

    std::size_t lineCount() const { return lines.size(); }
    std::size_t lineStart(std::size_t line) const { return lines[line] & kOffsetMask; }
    bool lineHasTab(std::size_t line) const { return (lines[line] & kTabFlag) != 0; }

    // End of the line's text, before its line break.
    std::size_t lineEnd(std::size_t line) const {
        if (line + 1 == lines.size()) {
            return bytes.size();
        }
        std::size_t end = lineStart(line + 1) - 1;
        if (at(end) == '\n' && end > lineStart(line) && at(end - 1) == '\r') {
            --end;
        }
        return end;
    }

    std::size_t lineOfOffset(std::size_t pos) const {
        const auto it =
            std::upper_bound(lines.begin(), lines.end(), pos,
                             [](std::size_t p, std::uint32_t s) { return p < (s & kOffsetMask); });
        return static_cast<std::size_t>(it - lines.begin()) - 1;
    }

    // --- Rows ------------------------------------------------------------------------------

    std::uint32_t cellsOf(unsigned char b, std::uint32_t column) const {
        return b == '\t' ? std::min(kTabStop - column % kTabStop, columns - column) : 1;
    }

    // Start of the row after the one that starts at `pos`, in a line with tabs. Between tabs
    // every byte takes one cell, so only the tabs are looked at one by one.
    std::size_t nextRowStart(std::size_t pos, std::size_t end) const {
        std::uint32_t column = 0;
        while (pos < end) {
            const std::size_t span = std::min<std::size_t>(end - pos, columns - column);
            // Tabs often come in runs; a run costs no call.
            const char* from = bytes.data() + pos;
            const void* tab = *from == '\t' ? from : std::memchr(from, '\t', span);
            if (tab == nullptr) {
                return pos + span;
            }
            const auto tabPos =
                static_cast<std::size_t>(static_cast<const char*>(tab) - bytes.data());
            column += static_cast<std::uint32_t>(tabPos - pos);
            column += cellsOf('\t', column);
            pos = tabPos + 1;
            if (column >= columns) {
                break;
            }
        }
        return pos;
    }

    std::uint32_t firstRowOf(std::size_t line) const {
        return rowsAreLines ? static_cast<std::uint32_t>(line) : lineRows[line];
    }

    std::uint32_t rowCount() const { return firstRowOf(lines.size()); }

    bool fitsOneRow(std::size_t line) const {
        const std::size_t start = lineStart(line);
        // The next line's start bounds this line's end without looking at the bytes.
        const std::size_t bound = line + 1 < lines.size() ? lineStart(line + 1) - 1 : bytes.size();
        if (bound - start <= columns && !lineHasTab(line)) {
            return true;
        }
        const std::size_t end = lineEnd(line);
        return lineHasTab(line) ? nextRowStart(start, end) >= end : end - start <= columns;
    }

    void layOut(std::uint32_t newColumns) {
        columns = std::max<std::uint32_t>(1, newColumns);
        checkpoints.clear();
        lineRows.clear();
        rowsAreLines = true;
        for (std::size_t line = 0; line < lines.size() && rowsAreLines; ++line) {
            rowsAreLines = fitsOneRow(line);
        }
        if (rowsAreLines) {
            return;
        }
        lineRows.resize(lines.size() + 1);
        std::uint32_t row = 0;
        for (std::size_t line = 0; line < lines.size(); ++line) {
            lineRows[line] = row;
            const std::size_t start = lineStart(line);
            const std::size_t end = lineEnd(line);
            if (!lineHasTab(line)) {
                row += std::max<std::uint32_t>(
                    1, static_cast<std::uint32_t>((end - start + columns - 1) / columns));
                continue;
            }
            std::size_t pos = start;
            std::uint32_t rowsInLine = 1;
            while ((pos = nextRowStart(pos, end)) < end) {
                if (rowsInLine % kCheckpointRows == 0) {
                    checkpoints.push_back({row + rowsInLine, static_cast<std::uint32_t>(pos)});
                }
                ++rowsInLine;
            }
            row += rowsInLine;
        }
        lineRows.back() = row;
    }

    std::size_t lineOfRow(std::uint32_t row) const {
        if (rowsAreLines) {
            return row;
        }
        const auto it = std::upper_bound(lineRows.begin(), lineRows.end() - 1, row);
        return static_cast<std::size_t>(it - lineRows.begin()) - 1;
    }

    std::uint32_t rowsOfLine(std::size_t line) const {
        return firstRowOf(line + 1) - firstRowOf(line);
    }

    // The nearest known row start at or before global `row` inside a tabbed line.
    std::pair<std::uint32_t, std::size_t> tabbedRowHint(std::size_t line, std::uint32_t row) const {
        const auto it =
            std::upper_bound(checkpoints.begin(), checkpoints.end(), row,
                             [](std::uint32_t r, const Checkpoint& c) { return r < c.row; });
        if (it != checkpoints.begin() && std::prev(it)->row > firstRowOf(line)) {
            return {std::prev(it)->row, std::prev(it)->offset};
        }
        return {firstRowOf(line), lineStart(line)};
    }

    std::size_t rowStart(std::uint32_t row) const {
        const std::size_t line = lineOfRow(row);
        if (!lineHasTab(line)) {
            return lineStart(line) + static_cast<std::size_t>(row - firstRowOf(line)) * columns;
        }
        auto [r, pos] = tabbedRowHint(line, row);
        const std::size_t end = lineEnd(line);
        for (; r < row; ++r) {
            pos = nextRowStart(pos, end);
        }
        return pos;
    }

    std::size_t rowEnd(std::size_t line, std::size_t rowStartPos) const {
        const std::size_t end = lineEnd(line);
        return lineHasTab(line) ? nextRowStart(rowStartPos, end)
                                : std::min(rowStartPos + columns, end);
    }

    std::uint32_t columnIn(std::size_t rowStartPos, std::size_t pos) const {
        std::uint32_t column = 0;
        for (std::size_t p = rowStartPos; p < pos; ++p) {
            column += cellsOf(at(p), column);
        }
        return column;
    }

    Cell cellOf(Place place) const {
        const std::size_t pos = place.offset;
        const std::size_t line = lineOfOffset(pos);
        const std::size_t start = lineStart(line);
        const std::size_t end = lineEnd(line);
        const std::uint32_t rows = rowsOfLine(line);
        if (!lineHasTab(line)) {
            auto r = static_cast<std::uint32_t>(
                std::min<std::size_t>((pos - start) / columns, rows - 1));
            if (place.atRowEnd && r > 0 && pos == start + std::size_t{r} * columns) {
                --r;
            }
            const std::size_t rs = start + std::size_t{r} * columns;
            return {firstRowOf(line) + r, static_cast<std::uint32_t>(pos - rs)};
        }
        auto it = std::upper_bound(checkpoints.begin(), checkpoints.end(), pos,
                                   [](std::size_t p, const Checkpoint& c) { return p < c.offset; });
        auto [row, rs] =
            tabbedRowHint(line, it == checkpoints.begin() ? firstRowOf(line) : std::prev(it)->row);
        if (place.atRowEnd && rs == pos && row > firstRowOf(line)) {
            // The checkpoint starts the row below the one the caret shows in; restart earlier.
            std::tie(row, rs) = tabbedRowHint(line, row - 1);
        }
        while (true) {
            const std::size_t next = nextRowStart(rs, end);
            if (next >= end || pos < next || (pos == next && place.atRowEnd)) {
                break;
            }
            rs = next;
            ++row;
        }
        return {row, columnIn(rs, pos)};
    }

    // The caret place nearest to `column` in `row`.
    Place placeAt(std::int64_t row, qreal column) const {
        const auto r = static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(row, 0, std::int64_t{rowCount()} - 1));
        const std::size_t line = lineOfRow(r);
        const std::size_t rs = rowStart(r);
        const std::size_t re = rowEnd(line, rs);
        const bool wrapped = re < lineEnd(line);
        std::uint32_t cells = 0;
        for (std::size_t pos = rs; pos < re; ++pos) {
            const std::uint32_t w = cellsOf(at(pos), cells);
            if (column < cells + w / 2.0) {
                return {pos, false};
            }
            cells += w;
        }
        return {re, wrapped};
    }

    Place placeAtPoint(QPointF point, int topRow) const {
        const auto row = static_cast<std::int64_t>(std::floor(point.y() / rowHeight)) + topRow;
        return placeAt(row, (point.x() - kLeftMargin) / cellWidth);
    }

    void drawRow(QPainter& painter, qreal baseline, std::size_t rs, std::size_t re) const {
        // Glyphs of the cell's width go out in runs; any other glyph (a control picture taken from
        // a fallback font) is drawn alone at its cell so that the columns stay in line.
        const QString& text = rowText;
        const qreal cw = cellWidth;
        std::uint32_t runStart = 0;
        std::uint32_t column = 0;
        auto flush = [&](std::uint32_t upTo) {
            if (upTo > runStart) {
                painter.drawText(QPointF(kLeftMargin + runStart * cw, baseline),
                                 QString::fromRawData(text.constData() + runStart,
                                                      static_cast<qsizetype>(upTo - runStart)));
            }
        };
        for (std::size_t pos = rs; pos < re; ++pos) {
            const unsigned char b = at(pos);
            const std::uint32_t w = cellsOf(b, column);
            if (!onGrid[b]) {
                flush(column);
                painter.drawStaticText(QPointF(kLeftMargin + column * cw, baseline - ascent),
                                       offGridGlyph[b]);
                runStart = column + w;
            }
            column += w;
        }
        flush(column);
    }

    std::size_t selectionStart() const { return std::min(caret, anchor); }
    std::size_t selectionEnd() const { return std::max(caret, anchor); }
};

RegionView::RegionView(QWidget* parent) : QAbstractScrollArea(parent), d(std::make_unique<Impl>()) {
    setFont(d->font);
    viewport()->setFont(d->font);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateLayout();
}

RegionView::~RegionView() = default;

void RegionView::setBytes(std::string_view bytes) {
    bytes = bytes.substr(0, kMaxBytes);
    d->bytes = bytes;
    d->indexLines();
    d->layOut(d->columns);
    d->caret = 0;
    d->anchor = 0;
    d->caretAtRowEnd = false;
    d->goalColumn = -1;
    d->dragging = false;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

std::string_view RegionView::bytes() const {
    return d->bytes;
}

QString RegionView::selectedText() const {
    const std::size_t end = d->selectionEnd();
    QString text;
    text.reserve(static_cast<qsizetype>(end - d->selectionStart()));
    for (std::size_t pos = d->selectionStart(); pos < end; ++pos) {
        const unsigned char b = d->at(pos);
        if (b == '\r' || b == '\n') {
            text += QLatin1Char('\n');
            if (b == '\r' && pos + 1 < end && d->at(pos + 1) == '\n') {
                ++pos;
            }
        } else {
            text += QChar(Cp1251ToUnicode(b));
        }
    }
    return text;
}

int RegionView::rowCount() const {
    return static_cast<int>(d->rowCount());
}

int RegionView::columnCount() const {
    return static_cast<int>(d->columns);
}

QPoint RegionView::caretCell() const {
    const Cell cell = d->cellOf({d->caret, d->caretAtRowEnd});
    return {static_cast<int>(cell.column), static_cast<int>(cell.row)};
}

int RegionView::visibleRows() const {
    return std::max(1, viewport()->height() / d->rowHeight);
}

void RegionView::updateLayout() {
    // The wrap width leaves room for the vertical scroll bar whether it shows or not, so that
    // its coming and going cannot re-wrap the text and flip it back.
    const int width = maximumViewportSize().width() - verticalScrollBar()->sizeHint().width();
    const auto columns = static_cast<std::uint32_t>(
        std::max(1.0, std::floor((width - 2 * kLeftMargin) / d->cellWidth)));
    if (columns != d->columns) {
        const std::size_t topOffset =
            d->columns == 0 ? 0
                            : d->rowStart(static_cast<std::uint32_t>(verticalScrollBar()->value()));
        d->layOut(columns);
        updateScrollBars();
        verticalScrollBar()->setValue(static_cast<int>(d->cellOf({topOffset, false}).row));
    } else {
        updateScrollBars();
    }
}

void RegionView::updateScrollBars() {
    const int page = visibleRows();
    verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(d->rowCount()) - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
    // Rows wrap at the view's width, so there is never anything to scroll sideways.
    horizontalScrollBar()->setRange(0, 0);
}

void RegionView::ensureCaretVisible() {
    const int row = static_cast<int>(d->cellOf({d->caret, d->caretAtRowEnd}).row);
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value()) {
        bar->setValue(row);
    } else if (row >= bar->value() + visibleRows()) {
        bar->setValue(row - visibleRows() + 1);
    }
}

void RegionView::moveCaret(std::size_t offset, bool atRowEnd, bool select) {
    d->caret = offset;
    d->caretAtRowEnd = atRowEnd;
    if (!select) {
        d->anchor = offset;
    }
    ensureCaretVisible();
    viewport()->update();
}

void RegionView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QPalette& pal = palette();
    painter.fillRect(viewport()->rect(), pal.color(group, QPalette::Base));
    painter.setFont(d->font);

    const std::size_t selStart = d->selectionStart();
    const std::size_t selEnd = d->selectionEnd();
    const Cell caretCell = d->cellOf({d->caret, d->caretAtRowEnd});
    const qreal cw = d->cellWidth;
    const auto firstRow = static_cast<std::uint32_t>(verticalScrollBar()->value());
    const std::uint32_t lastRow = std::min<std::uint32_t>(
        d->rowCount(), firstRow + static_cast<std::uint32_t>(visibleRows()) + 1);
    if (firstRow >= lastRow) {
        return;
    }

    std::size_t line = d->lineOfRow(firstRow);
    std::size_t rs = d->rowStart(firstRow);
    for (std::uint32_t row = firstRow; row < lastRow; ++row) {
        if (row == d->firstRowOf(line + 1)) {
            ++line;
            rs = d->lineStart(line);
        }
        const std::size_t re = d->rowEnd(line, rs);
        const int y = static_cast<int>(row - firstRow) * d->rowHeight;

        QString& text = d->rowText;
        text.clear();
        std::uint32_t selFrom = 0;
        std::uint32_t selTo = 0;
        const std::size_t selHere = std::max(selStart, rs);
        const std::size_t selHereEnd = std::min(selEnd, re);
        const bool selInRow = selHere < selHereEnd;
        for (std::size_t pos = rs; pos < re; ++pos) {
            const unsigned char b = d->at(pos);
            const auto column = static_cast<std::uint32_t>(text.size());
            const std::uint32_t w = d->cellsOf(b, column);
            if (selInRow && pos == selHere) {
                selFrom = column;
            }
            text.resize(text.size() + static_cast<qsizetype>(w), d->glyph[b]);
            if (selInRow && pos + 1 == selHereEnd) {
                selTo = column + w;
            }
        }
        // A selection running on past the end of a line also covers its line break.
        const bool lastRowOfLine = row + 1 == d->firstRowOf(line + 1);
        if (lastRowOfLine && line + 1 < d->lineCount() && selStart <= re &&
            selEnd >= d->lineStart(line + 1) && selEnd > selStart) {
            if (!selInRow) {
                selFrom = static_cast<std::uint32_t>(text.size());
            }
            selTo = static_cast<std::uint32_t>(text.size()) + 1;
        }

        const QRectF selRect(kLeftMargin + selFrom * cw, y, (selTo - selFrom) * cw, d->rowHeight);
        if (selTo > selFrom) {
            painter.fillRect(selRect, pal.color(group, QPalette::Highlight));
        }
        const qreal baseline = y + d->ascent;
        painter.setPen(pal.color(group, QPalette::Text));
        d->drawRow(painter, baseline, rs, re);
        if (selTo > selFrom) {
            painter.save();
            painter.setClipRect(selRect);
            painter.setPen(pal.color(group, QPalette::HighlightedText));
            d->drawRow(painter, baseline, rs, re);
            painter.restore();
        }
        if (hasFocus() && caretCell.row == row) {
            const qreal x = kLeftMargin + caretCell.column * cw;
            painter.fillRect(QRectF(x, y, 1, d->rowHeight), pal.color(group, QPalette::Text));
        }
        rs = re;
    }
}

void RegionView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateLayout();
}

void RegionView::keyPressEvent(QKeyEvent* event) {
    const Cell cell = d->cellOf({d->caret, d->caretAtRowEnd});
    const bool keepsGoal = event->matches(QKeySequence::MoveToNextLine) ||
                           event->matches(QKeySequence::SelectNextLine) ||
                           event->matches(QKeySequence::MoveToPreviousLine) ||
                           event->matches(QKeySequence::SelectPreviousLine) ||
                           event->matches(QKeySequence::MoveToNextPage) ||
                           event->matches(QKeySequence::SelectNextPage) ||
                           event->matches(QKeySequence::MoveToPreviousPage) ||
                           event->matches(QKeySequence::SelectPreviousPage);
    if (keepsGoal && d->goalColumn < 0) {
        d->goalColumn = cell.column;
    }
    auto toRow = [&](std::int64_t row, bool select) {
        const Place place = d->placeAt(row, static_cast<qreal>(d->goalColumn));
        moveCaret(place.offset, place.atRowEnd, select);
    };
    const std::size_t line = d->lineOfOffset(d->caret);
    const std::int64_t row = cell.row;
    const int page = visibleRows();

    if (event->matches(QKeySequence::SelectAll)) {
        d->anchor = 0;
        d->caret = d->bytes.size();
        d->caretAtRowEnd = false;
        viewport()->update();
    } else if (event->matches(QKeySequence::Copy)) {
        if (d->selectionEnd() > d->selectionStart()) {
            QApplication::clipboard()->setText(selectedText());
        }
    } else if (event->matches(QKeySequence::MoveToNextChar) ||
               event->matches(QKeySequence::SelectNextChar)) {
        std::size_t to = d->caret;
        if (to == d->lineEnd(line) && line + 1 < d->lineCount()) {
            to = d->lineStart(line + 1);
        } else if (to < d->bytes.size()) {
            ++to;
        }
        moveCaret(to, false, event->matches(QKeySequence::SelectNextChar));
    } else if (event->matches(QKeySequence::MoveToPreviousChar) ||
               event->matches(QKeySequence::SelectPreviousChar)) {
        std::size_t to = d->caret;
        if (to == d->lineStart(line) && line > 0) {
            to = d->lineEnd(line - 1);
        } else if (to > 0) {
            --to;
        }
        moveCaret(to, false, event->matches(QKeySequence::SelectPreviousChar));
    } else if (event->matches(QKeySequence::MoveToNextLine) ||
               event->matches(QKeySequence::SelectNextLine)) {
        if (row + 1 < std::int64_t{d->rowCount()}) {
            toRow(row + 1, event->matches(QKeySequence::SelectNextLine));
        }
    } else if (event->matches(QKeySequence::MoveToPreviousLine) ||
               event->matches(QKeySequence::SelectPreviousLine)) {
        if (row > 0) {
            toRow(row - 1, event->matches(QKeySequence::SelectPreviousLine));
        }
    } else if (event->matches(QKeySequence::MoveToNextPage) ||
               event->matches(QKeySequence::SelectNextPage)) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
        toRow(std::min<std::int64_t>(row + page, std::int64_t{d->rowCount()} - 1),
              event->matches(QKeySequence::SelectNextPage));
    } else if (event->matches(QKeySequence::MoveToPreviousPage) ||
               event->matches(QKeySequence::SelectPreviousPage)) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - page);
        toRow(std::max<std::int64_t>(row - page, 0),
              event->matches(QKeySequence::SelectPreviousPage));
    } else if (event->matches(QKeySequence::MoveToStartOfLine) ||
               event->matches(QKeySequence::SelectStartOfLine)) {
        moveCaret(d->rowStart(cell.row), false, event->matches(QKeySequence::SelectStartOfLine));
    } else if (event->matches(QKeySequence::MoveToEndOfLine) ||
               event->matches(QKeySequence::SelectEndOfLine)) {
        const Place end = d->placeAt(row, static_cast<qreal>(d->columns) + 1);
        moveCaret(end.offset, end.atRowEnd, event->matches(QKeySequence::SelectEndOfLine));
    } else if (event->matches(QKeySequence::MoveToStartOfDocument) ||
               event->matches(QKeySequence::SelectStartOfDocument)) {
        moveCaret(0, false, event->matches(QKeySequence::SelectStartOfDocument));
    } else if (event->matches(QKeySequence::MoveToEndOfDocument) ||
               event->matches(QKeySequence::SelectEndOfDocument)) {
        moveCaret(d->bytes.size(), false, event->matches(QKeySequence::SelectEndOfDocument));
    } else {
        // Tab and every other key are left to the window: the view is read-only.
        event->ignore();
        return;
    }
    if (!keepsGoal) {
        d->goalColumn = -1;
    }
    event->accept();
}

void RegionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const Place place = d->placeAtPoint(event->position(), verticalScrollBar()->value());
    d->goalColumn = -1;
    d->dragging = true;
    moveCaret(place.offset, place.atRowEnd, event->modifiers().testFlag(Qt::ShiftModifier));
}

void RegionView::mouseMoveEvent(QMouseEvent* event) {
    if (!d->dragging || !event->buttons().testFlag(Qt::LeftButton)) {
        d->dragging = false;
        return;
    }
    const Place place = d->placeAtPoint(event->position(), verticalScrollBar()->value());
    moveCaret(place.offset, place.atRowEnd, true);
}

void RegionView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Place place = d->placeAtPoint(event->position(), verticalScrollBar()->value());
    const std::size_t line = d->lineOfOffset(place.offset);
    auto isWordByte = [&](std::size_t pos) {
        const QChar c(Cp1251ToUnicode(d->at(pos)));
        return c.isLetterOrNumber() || c == QLatin1Char('_');
    };
    std::size_t from = place.offset;
    std::size_t to = place.offset;
    const std::size_t start = d->lineStart(line);
    const std::size_t end = d->lineEnd(line);
    while (from > start && isWordByte(from - 1)) {
        --from;
    }
    while (to < end && isWordByte(to)) {
        ++to;
    }
    d->anchor = from;
    moveCaret(to, false, true);
}

void RegionView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void RegionView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    d->dragging = false;
    viewport()->update();
}

void RegionView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    viewport()->update();
}

}  // namespace tarvel
