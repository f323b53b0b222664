#pragma once

#include "ViewContextMenu.h"
#include "ViewGlyphs.h"
#include "engine/ViewMode.h"
#include "text/CaretModel.h"
#include "text/HexLayout.h"
#include "text/TextEncoding.h"
#include "text/TextLayout.h"

#include <QAbstractScrollArea>
#include <QGlyphRun>
#include <QList>
#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel {

struct ViewKey;

// What the window does with a file dropped on the view from a file manager.
struct ViewFileDrop {
    // Whether the window takes a dropped file now; a drag is refused while it does not.
    std::function<bool()> accepting;
    // Opens the dropped file, named in bytes.
    std::function<void(const std::string& name)> open;
};

// The large read-only view of the region's text. It keeps no copy of the text: it shows the bytes
// it is given, decoded in the chosen encoding (Windows-1251 until another is chosen), which must
// stay valid and unchanged until the next setBytes. The layout (lines, wrapping at the view's
// width, tabs) and the caret and selection live in their own classes; this widget paints the
// visible rows, keeps the scroll bars, and turns keys, the mouse and its context menu into caret
// moves, copies and encoding changes. A finished selection also becomes the X11 primary
// selection, and screen readers get the text, the caret and the selection. A file dragged from a
// file manager is handed to the window (setFileDrop), and where the caret stands is reported
// (caretReport).
//
// It shows the same bytes in one of two ways: as text, or as hexadecimal rows (HexLayout) whose
// caret and selection cover bytes. Each way keeps its own caret; switching hands the caret and
// the selection over, on the same bytes. The hexadecimal rows read the bytes through a reader
// that tells zero bytes from blanks (the text holds blanks for both).
class RegionView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Takes each finished selection's text; by default the primary selection where the platform
    // has one.
    using SelectionSink = std::function<void(const QString&)>;
    // Puts the bytes [from, from + count) of the text shown, as the file holds them, into `out`
    // and gives how many there are.
    using ByteReader =
        std::function<std::int64_t(std::int64_t from, char* out, std::int64_t count)>;

    explicit RegionView(QWidget* parent = nullptr);
    ~RegionView() override;

    // Replaces the whole text and starts again at its top. The caller replaces the text only when
    // it differs, so an unchanged region causes no scroll or caret jump.
    void setBytes(std::string_view bytes);
    // Replaces the text by the same stretch of a file that grew or shrank since: the caret and the
    // selection stay on their bytes while those are still there, the scroll position stays, and a
    // view that showed the last row goes on showing it as a followed log's new lines come in.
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
    void setByteReader(ByteReader reader) { m_reader = std::move(reader); }

    void setViewMode(ViewMode mode);
    ViewMode viewMode() const { return m_mode; }

    // The caret and the selection in bytes of the text, in either view.
    std::size_t caretOffset() const;
    std::size_t selectionStart() const;
    std::size_t selectionEnd() const;
    bool hasSelection() const { return selectionStart() != selectionEnd(); }

    // What a copy takes of the selection: its text, decoded, each line break as "\n", or in the
    // hexadecimal view its bytes as pairs of digits ("4D 5A 90 00"); empty without a selection.
    QString selectedText() const;
    // The decoded text of the bytes [from, to), each line break as "\n".
    QString decodedText(std::size_t from, std::size_t to) const;
    void copy() const;
    // Copies the selection decoded as text, in either view.
    void copyAsText() const;
    void selectAll();

    // The wrapped layout as shown: rows of the whole text, columns of one row, and the caret's
    // cell (x = column, y = row).
    int rowCount() const;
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
    // The rectangle in the viewport of the cell at byte `offset`.
    QRect cellRect(std::size_t offset) const;
    TextPlace placeAtPoint(QPointF point) const;
    // Counts up whenever the text or its encoding changes.
    std::uint64_t textGeneration() const { return m_generation; }

    void setSelectionSink(SelectionSink sink) { m_selectionSink = std::move(sink); }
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
    static constexpr qreal LeftMargin = 2;

    int visibleRows() const;
    void updateLayout();
    void updateScrollBars();
    void ensureCaretVisible();
    void runKey(const ViewKey& key);
    void caretMoved();
    void reportCaret();
    void publishSelection();
    void paintRow(QPainter& painter, const TextRow& row, int y, const TextCell& caret);
    // A glyph drawn by itself at its column: a control picture or a wide character from a
    // fallback font, a character with combining marks.
    struct LooseGlyphs {
        std::uint32_t column;
        QList<QGlyphRun> runs;
    };
    // Draws a row's glyphs at `y`: those on the grid (m_rowGlyphs at m_rowPositions) in one run,
    // the loose ones each at its column, so that the columns stay in line.
    void drawRowGlyphs(QPainter& painter, int y, const std::vector<LooseGlyphs>& loose) const;
    // The file a drag or a drop hands the window, and the action it tells the file manager;
    // nothing when the view refuses it.
    std::optional<std::pair<std::string, Qt::DropAction>> fileDropOf(const QDropEvent& event) const;

    // The hexadecimal view (RegionViewHex.cpp).
    bool showsHex() const { return m_mode == ViewMode::Hex; }
    int widthInCells() const;
    void updateHexLayout();
    std::string shownBytes(std::size_t from, std::size_t to) const;
    void paintHex(QPainter& painter);
    // Row `row` at `y`, which shows `rowBytes`.
    void paintHexRow(QPainter& painter, std::int64_t row, int y, std::string_view rowBytes);
    void runHexKey(const ViewKey& key);
    std::size_t hexByteAtPoint(QPointF point) const;
    void placeHexCaret(std::size_t at, bool select);
    void pressHex(QPointF point, bool select);
    void dragHex(QPointF point);

    TextLayout m_layout;
    CaretModel m_caret{m_layout};
    ViewGlyphs m_glyphs;
    SelectionSink m_selectionSink;
    ViewMenuCommands m_menuCommands;
    ViewFileDrop m_fileDrop;
    std::uint64_t m_generation = 0;
    bool m_dragging = false;
    // One row's glyphs on the grid and their places, kept between paints.
    QList<quint32> m_rowGlyphs;
    QList<QPointF> m_rowPositions;

    ViewMode m_mode = ViewMode::Text;
    HexLayout m_hex{0, 0, 0, 0};
    std::int64_t m_fileOffset = 0;
    std::int64_t m_fileSize = 0;
    ByteReader m_reader;
    // The hexadecimal view's caret and anchor, bytes of the text, and the byte a mouse press
    // started on.
    std::size_t m_hexCaret = 0;
    std::size_t m_hexAnchor = 0;
    std::size_t m_hexPressed = 0;
};

}  // namespace tarvel
