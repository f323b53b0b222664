#pragma once

#include "ViewContextMenu.h"
#include "ViewGlyphs.h"
#include "text/CaretModel.h"
#include "text/TextEncoding.h"
#include "text/TextLayout.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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
class RegionView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // Takes each finished selection's text; by default the primary selection where the platform
    // has one.
    using SelectionSink = std::function<void(const QString&)>;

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

    // The selected text, decoded, each line break as "\n"; empty without a selection.
    QString selectedText() const;
    // The decoded text of the bytes [from, to), each line break as "\n".
    QString decodedText(std::size_t from, std::size_t to) const;
    void copy() const;
    void selectAll();

    // The wrapped layout as shown: rows of the whole text, columns of one row, and the caret's
    // cell (x = column, y = row).
    int rowCount() const { return static_cast<int>(m_layout.rowCount()); }
    int columnCount() const { return static_cast<int>(m_layout.columns()); }
    QPoint caretCell() const;

    const TextLayout& layout() const { return m_layout; }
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
    int visibleRows() const;
    void updateLayout();
    void updateScrollBars();
    void ensureCaretVisible();
    void runKey(const ViewKey& key);
    void caretMoved();
    void reportCaret();
    void publishSelection();
    void paintRow(QPainter& painter, const TextRow& row, int y, const TextCell& caret);
    // The file a drag or a drop hands the window, and the action it tells the file manager;
    // nothing when the view refuses it.
    std::optional<std::pair<std::string, Qt::DropAction>> fileDropOf(const QDropEvent& event) const;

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
};

}  // namespace tarvel
