#pragma once

#include <QString>

#include <functional>
#include <utility>

class QMenu;

namespace tarvel {

class RegionView;

// The view's copies: the clipboard's ("Копировать", in the byte view also "Копировать как
// текст") and the X11 primary selection, which every finished selection becomes; and its menu
// items, with "Выделить всё".
class ViewClipboard {
public:
    // Takes each finished selection's text; by default the primary selection where the platform
    // has one.
    using SelectionSink = std::function<void(const QString&)>;

    explicit ViewClipboard(const RegionView& view);

    void setSelectionSink(SelectionSink sink) { m_selectionSink = std::move(sink); }
    // The selection as the view shows it (RegionView::selectedText) to the clipboard.
    void copy() const;
    // The selection decoded as text to the clipboard, in either view.
    void copyAsText() const;
    // Hands a finished selection to the sink.
    void publishSelection() const;
    // "Копировать" (only with a selection), in the byte view "Копировать как текст" after it, and
    // "Выделить всё".
    void addMenuItems(QMenu& menu, RegionView& view) const;

private:
    const RegionView& m_view;
    SelectionSink m_selectionSink;
};

}  // namespace tarvel
