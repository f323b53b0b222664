#include "FileDialogColumns.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace tarvel {

namespace {

// The width the texts of `column` need, as the view measures them for "resize to contents".
int contentsWidth(const QTreeView& view, int column) {
    return std::max(static_cast<const QAbstractItemView&>(view).sizeHintForColumn(column),
                    view.header()->sectionSizeHint(column));
}

void fitColumns(QFileDialog& dialog, QTreeView& view) {
    QHeaderView* header = view.header();
    if (header->count() < 2) {
        return;
    }
    // The first column (the name) keeps its width; a last column that stretches over what is
    // left needs room for its texts.
    const int last = header->count() - 1;
    int needed = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (column > 0) {
            header->resizeSection(
                column, std::max(header->sectionSize(column), contentsWidth(view, column)));
        }
        needed += column == last && header->stretchLastSection() ? contentsWidth(view, column)
                                                                 : header->sectionSize(column);
    }
    const int missing = needed - view.viewport()->width();
    if (missing <= 0) {
        return;
    }
    QRect frame = dialog.geometry();
    frame.setWidth(frame.width() + missing);
    if (const QScreen* screen = dialog.screen()) {
        const QRect available = screen->availableGeometry();
        frame.setWidth(std::min(frame.width(), available.width()));
        if (frame.right() > available.right()) {
            frame.moveRight(available.right());
        }
    }
    dialog.setGeometry(frame);
}

}  // namespace

void fitDetailColumns(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (view == nullptr || model == nullptr) {
        return;  // a platform's own dialog
    }
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                     [&dialog, view] { fitColumns(dialog, *view); });
}

}  // namespace tarvel
