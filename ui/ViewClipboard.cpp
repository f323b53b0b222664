/*
 * Takes the selection's text out of the view by two routes: explicit copies go straight to the
 * system clipboard, while finished selections pass through a replaceable sink. Both read the text
 * from the view at the moment of the call and do nothing without a selection, so the earlier
 * clipboard contents then stay in place.
 */
#include "ViewClipboard.h"

#include "RegionView.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>

namespace tarvel {

namespace {

void toPrimarySelection(const QString& text) {
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection()) {
        clipboard->setText(text, QClipboard::Selection);
    }
}

}  // namespace

ViewClipboard::ViewClipboard(const RegionView& view)
    : m_view(view), m_selectionSink(toPrimarySelection) {}

void ViewClipboard::copy() const {
    if (m_view.hasSelection()) {
        QApplication::clipboard()->setText(m_view.selectedText());
    }
}

void ViewClipboard::copyAsText() const {
    if (m_view.hasSelection()) {
        QApplication::clipboard()->setText(
            m_view.decodedText(m_view.selectionStart(), m_view.selectionEnd()));
    }
}

void ViewClipboard::publishSelection() const {
    // Calling an empty std::function throws, so a sink set to nothing has to be skipped here.
    if (m_view.hasSelection() && m_selectionSink) {
        m_selectionSink(m_view.selectedText());
    }
}

void ViewClipboard::addMenuItems(QMenu& menu, RegionView& view) const {
    // The view is the connection's context, so destroying it disconnects the item.
    QAction* copy =
        menu.addAction(QString::fromUtf8("Копировать"), &view, [this] { this->copy(); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(view.hasSelection());
    if (view.viewMode() == ViewMode::Hex) {
        QAction* asText = menu.addAction(QString::fromUtf8("Копировать как текст"), &view,
                                         [this] { copyAsText(); });
        asText->setEnabled(view.hasSelection());
    }
    QAction* all = menu.addAction(QString::fromUtf8("Выделить всё"), &view, &RegionView::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
}

}  // namespace tarvel
