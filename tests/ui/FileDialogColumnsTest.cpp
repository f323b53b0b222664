// The file dialogs open wide enough that the detail view shows sizes, types and dates whole.
#include "FileNameEdit.h"
#include "SaveDialog.h"
#include "engine/FileNameFieldModel.h"

#include "ModalDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace tarvel {
namespace {

class FileDialogColumns : public testing::Test {
protected:
    void SetUp() override {
        // As at a first start: no column widths remembered by an earlier dialog (the tests'
        // settings live in the test-mode folder, not the user's).
        QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
            .remove(QStringLiteral("FileDialog"));
        ASSERT_TRUE(m_dir.isValid());
        const struct {
            const char* name;
            int size;
        } files[] = {{"hundred.bin", 100}, {"notes.txt", 3}, {"backup.tar.gz", 123456}};
        for (const auto& file : files) {
            QFile made(m_dir.filePath(file.name));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
            made.write(QByteArray(file.size, 'x'));
        }
    }

    // Runs `open`, which shows a real file dialog on the folder, and checks the columns once
    // the folder is listed: every text of the size, type and date columns fits its column, and
    // every column lies inside the view.
    void expectWholeColumns(const std::function<void()>& open) {
        bool seen = false;
        answerModalDialog<QFileDialog>([&](QFileDialog& dialog) {
            seen = true;
            dialog.setViewMode(QFileDialog::Detail);
            auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
            if (view == nullptr) {
                ADD_FAILURE() << "no detail view";
                dialog.reject();
                return;
            }
            const auto cell = [view](int row, int column) {
                return view->model()->index(row, column, view->rootIndex()).data().toString();
            };
            // The model lists the folder on a thread of its own, sizes and types last.
            const bool listed = QTest::qWaitFor([&] {
                const int rows = view->model()->rowCount(view->rootIndex());
                return rows == 3 && !cell(0, 1).isEmpty() && !cell(2, 2).isEmpty();
            });
            QTest::qWait(100);
            EXPECT_TRUE(listed);
            const QHeaderView* header = view->header();
            const QFontMetrics metrics(view->font());
            const int margins =
                2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            for (int column = 1; column <= 3; ++column) {
                const int left = header->sectionViewportPosition(column);
                const int shown =
                    std::min(header->sectionSize(column), view->viewport()->width() - left);
                for (int row = 0; row < 3; ++row) {
                    const QString text = cell(row, column);
                    EXPECT_GE(shown, metrics.horizontalAdvance(text) + margins)
                        << "column " << column << ": " << text.toStdString() << " in "
                        << dialog.width() << " px";
                }
            }
            dialog.reject();
        });
        open();
        EXPECT_TRUE(seen);
    }

    QTemporaryDir m_dir;
};

TEST_F(FileDialogColumns, TheOpenDialogShowsThemWhole) {
    FileNameFieldModel model(QFile::encodeName(m_dir.filePath("notes.txt")).toStdString());
    FileNameEdit field(model, [](const std::function<void()>& action) { action(); });
    field.show();
    expectWholeColumns([&] { QTest::mouseClick(field.browseButton(), Qt::LeftButton); });
}

TEST_F(FileDialogColumns, TheSaveDialogShowsThemWhole) {
    SaveDialog saveDialog;
    saveDialog.FileName = m_dir.filePath("Brinde.txt");
    expectWholeColumns([&] { saveDialog.Execute(nullptr); });
}

}  // namespace
}  // namespace tarvel
