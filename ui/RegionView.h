#pragma once

#include <QAbstractScrollArea>

#include <cstddef>
#include <memory>
#include <string_view>

namespace tarvel {

// The large read-only view of the region's text. It keeps no copy of the text: it shows the bytes
// it is given, decoded as Windows-1251, which must stay valid and unchanged until the next
// setBytes. Lines break at LF, CR and CRLF, long lines wrap at the viewport width, tabs go to
// stops of 8, other control bytes show as visible glyphs. Only the visible rows are painted, so
// 10,000,000 bytes show instantly. Caret, mouse and keyboard selection, Ctrl+A and Ctrl+C work as
// in any read-only text control.
class RegionView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit RegionView(QWidget* parent = nullptr);
    ~RegionView() override;

    // Replaces the whole text and starts again at its top. The caller replaces the text only when
    // it differs, so an unchanged region causes no scroll or caret jump.
    void setBytes(std::string_view bytes);
    std::string_view bytes() const;

    // The selected text, decoded; empty without a selection.
    QString selectedText() const;

    // The wrapped layout as shown: rows of the whole text, columns of one row, and the caret's
    // cell (x = column, y = row).
    int rowCount() const;
    int columnCount() const;
    QPoint caretCell() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int visibleRows() const;
    void updateLayout();
    void updateScrollBars();
    void ensureCaretVisible();
    void moveCaret(std::size_t offset, bool atRowEnd, bool select);

    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace tarvel
