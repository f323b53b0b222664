#pragma once

#include "HexViewPainter.h"
#include "ShownBytes.h"
#include "TextViewPainter.h"
#include "ViewClipboard.h"
#include "ViewContextMenu.h"
#include "ViewDropController.h"
#include "ViewGlyphs.h"
#include "ViewKeyController.h"
#include "ViewMouseController.h"
#include "engine/ViewMode.h"
#include "text/ByteHighlights.h"
#include "text/ByteSelection.h"
#include "text/ByteSpan.h"
#include "text/CaretModel.h"
#include "text/HexLayout.h"
#include "text/TextEncoding.h"
#include "text/TextLayout.h"

#include <QAbstractScrollArea>
#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel {

// The large read-only view of the region's text. It keeps no copy of the text: it shows the bytes
// it is given, decoded in the chosen encoding (Windows-1251 until another is chosen), which must
// stay valid and unchanged until the next setBytes.
//
// It shows the same bytes in one of two ways: as text (lines wrapped at the view's width, tabs),
// or as hexadecimal rows (HexLayout) whose caret and selection cover bytes. The caret and the
// selection are one ByteSelection in bytes of the text that both ways map to their cells, so a
// switch keeps them. The text's keys move them through CaretModel (lines, words, wrapping), the
// byte view's by hexCaretMoved; ranges of bytes given as hits or marks (setHighlights) show in
// both ways under the selection. A painter for each way (TextViewPainter, HexViewPainter) draws
// the rows; this widget keeps the scroll bars and hands keys, the mouse, copies and drops to a
// controller each (ViewKeyController, ViewMouseController, ViewClipboard, ViewDropController).
// A finished selection also becomes the X11 primary selection, screen readers get the text, the
// caret and the selection, and where the caret stands is reported (caretReport).
class RegionView : public QAbstractScrollArea {
    Q_OBJECT

public:
    using SelectionSink = ViewClipboard::SelectionSink;
    using ByteReader = ShownBytes::Reader;

    explicit RegionView(QWidget* parent = nullptr);
    ~RegionView() override;

    // Replaces the whole text and starts again at its top, with nothing highlighted. The caller
    // replaces the text only when it differs, so an unchanged region causes no scroll or caret
    // jump.
    void setBytes(std::string_view bytes);
    // Replaces the text by the same stretch of a file that grew or shrank since: the caret and the
    // selection stay on their bytes while those are still there, the highlights stay as given,
    // the scroll position stays, and a view that showed the last row goes on showing it as a
    // followed log's new lines come in.
    void followBytes(std::string_view bytes);
    // Indexes the lines of bytes that a coming setBytes may bring, while they are being made
    // piece by piece (see TextLayout::indexAhead); what the view shows does not change.
    void prepareBytes(std::string_view bytesSoFar, std::size_t from) {
        m_layout.indexAhead(bytesSoFar, from);
    }
    std::string_view bytes() const { return m_layout.text(); }

    // Reads the same bytes in another encoding; the caret and the top row stay where they were.
    void setEncoding(TextEncoding encoding);
    TextEncoding encoding() const { return m_layout.decoder().encoding(); }

    // Where the text that the next setBytes or followBytes brings lies in the file, for the
    // offsets of the hexadecimal rows; and where their bytes come from (without a reader, the
    // text itself).
    void setFilePlace(std::int64_t offset, std::int64_t fileSize);
    void setByteReader(ByteReader reader) { m_shown.setReader(std::move(reader)); }

    void setViewMode(ViewMode mode);
    ViewMode viewMode() const { return m_mode; }

    // Highlights the ranges of bytes of the text `ranges` as `kind`, in place of those given
    // before as that kind (none clears them), in both views.
    void setHighlights(HighlightKind kind, std::vector<ByteSpan> ranges);
    const ByteHighlights& highlights() const { return m_highlights; }

    // The caret and the selection in bytes of the text, the same in either view.
    const ByteSelection& selection() const { return m_selection; }
    std::size_t caretOffset() const { return m_selection.caret().offset; }
    std::size_t selectionStart() const { return m_selection.start(); }
    std::size_t selectionEnd() const { return m_selection.end(); }
    bool hasSelection() const { return m_selection.hasSelection(); }

    // What a copy takes of the selection: its text, decoded, each line break as "\n", or in the
    // hexadecimal view its bytes as pairs of digits ("4D 5A 90 00"); empty without a selection.
    QString selectedText() const;
    // The decoded text of the bytes [from, to), each line break as "\n".
    QString decodedText(std::size_t from, std::size_t to) const;
    void copy() const { m_clipboard.copy(); }
    // Copies the selection decoded as text, in either view.
    void copyAsText() const { m_clipboard.copyAsText(); }
    void selectAll();
    ViewClipboard& clipboard() { return m_clipboard; }

    // The wrapped layout as shown: rows of the whole text, columns of one row, and the caret's
    // cell (x = column, y = row).
    int rowCount() const { return static_cast<int>(painter().rowCount()); }
    int columnCount() const { return static_cast<int>(m_layout.columns()); }
    QPoint caretCell() const;

    const TextLayout& layout() const { return m_layout; }
    const HexLayout& hexLayout() const { return m_hex; }
    // A row of the byte view as it is shown, rowWidth() cells; the rectangle in the viewport of
    // one of its cells; the row and cell at a point of the viewport.
    QString hexRowText(std::int64_t row) const;
    QRect hexCellRect(std::int64_t row, int cell) const;
    std::pair<std::int64_t, int> hexCellAt(QPointF point) const;
    const CaretModel& caretModel() const { return m_caret; }
    // Moves the caret, selecting from the anchor with `select`, and brings it into view.
    void placeCaret(TextPlace place, bool select);
    // Selects [from, to) with the caret at `to`, and brings it into view.
    void selectBytes(std::size_t from, std::size_t to);
    // A key's move of the caret in the way the view shows the text; the page moves scroll too.
    void stepCaret(CaretMove move, bool select);
    // The rectangle in the viewport of the cell at byte `offset` (in the byte view, its two
    // digits).
    QRect cellRect(std::size_t offset) const;
    TextPlace placeAtPoint(QPointF point) const;
    // Counts up whenever the text or its encoding changes.
    std::uint64_t textGeneration() const { return m_generation; }

    void setSelectionSink(SelectionSink sink) { m_clipboard.setSelectionSink(std::move(sink)); }
    // The window's items of the context menu.
    void setMenuCommands(ViewMenuCommands commands) { m_menuCommands = std::move(commands); }
    // Takes drags that carry a local file (see firstLocalFile) while `drop` is accepting.
    void setFileDrop(ViewFileDrop drop);

signals:
    // Where the caret stands, whenever that or the selection may have changed (a move, a new
    // text, another encoding): the caret's byte in the text, the first of its character, and how
    // many bytes the selection holds (0 without one).
    void caretReport(std::int64_t caretOffset, std::int64_t selectionLength);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool showsHex() const { return m_mode == ViewMode::Hex; }
    const ViewPainter& painter() const;
    ViewPainter& painter();
    int visibleRows() const;
    int widthInCells() const;
    void updateLayout();
    void updateHexLayout();
    void updateScrollBars();
    // The first byte of the top row shown.
    std::size_t topByte() const;
    // Scrolls to the row that shows byte `top`.
    void scrollToByte(std::size_t top);
    void ensureCaretVisible();
    void caretMoved();
    void reportCaret();

    TextLayout m_layout;
    ByteSelection m_selection;
    CaretModel m_caret{m_layout, m_selection};
    ByteHighlights m_highlights;
    ViewGlyphs m_glyphs;
    HexLayout m_hex{0, 0, 0, 0};
    ShownBytes m_shown{m_layout};
    TextViewPainter m_textPainter{m_layout, m_glyphs, m_selection, m_highlights};
    HexViewPainter m_hexPainter{m_hex, m_layout, m_shown, m_glyphs, m_selection, m_highlights};
    ViewClipboard m_clipboard{*this};
    ViewKeyController m_keys{*this};
    ViewMouseController m_mouse{*this};
    ViewDropController m_drops;
    ViewMenuCommands m_menuCommands;
    std::uint64_t m_generation = 0;

    ViewMode m_mode = ViewMode::Text;
    std::int64_t m_fileOffset = 0;
    std::int64_t m_fileSize = 0;
};

}  // namespace tarvel
