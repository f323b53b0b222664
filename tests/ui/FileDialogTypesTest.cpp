// The file dialogs type files by their names alone: reading a special file to type it (such as
// /proc/kmsg, whose read waits for the next kernel message) would freeze the dialog.
#include "NameOnlyIconProvider.h"
#include "SaveDialog.h"

#include "ModalDialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvel {
namespace {

// Files whose bytes say one thing and whose names another: the type follows the name.
TEST(NameOnlyIconProvider, TypesAFileByItsNameNotItsBytes) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        const char* expectedMimeType;
    } rows[] = {
        {"report", "application/octet-stream"},  // no name to go by: not a PDF
        {"report.txt", "text/plain"},
        {"page.html", "text/html"},
    };
    const QMimeDatabase mimeTypes;
    const NameOnlyIconProvider provider;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile file(dir.filePath(row.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();
        const QFileInfo info(file.fileName());
        if (info.suffix().isEmpty()) {
            ASSERT_EQ(mimeTypes.mimeTypeForFile(info).name().toStdString(), "application/pdf")
                << "Qt's own typing reads the bytes of a name without a suffix";
        }
        const QMimeType expected = mimeTypes.mimeTypeForName(row.expectedMimeType);
        EXPECT_EQ(provider.type(info).toStdString(), expected.comment().toStdString());
    }
    EXPECT_EQ(provider.type(QFileInfo(dir.path())),
              QFileIconProvider().type(QFileInfo(dir.path())));
}

// The save dialog the program shows when no test answers it.
TEST(SaveDialogShown, TypesFilesByNameAndDoesNotAskBeforeReplacing) {
    QTemporaryDir dir;
    SaveDialog saveDialog;
    saveDialog.FileName = dir.filePath("Brinde.txt");
    bool seen = false;
    answerModalDialog<QFileDialog>([&](QFileDialog& dialog) {
        seen = true;
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_NE(dynamic_cast<const NameOnlyIconProvider*>(dialog.iconProvider()), nullptr);
        EXPECT_EQ(dialog.selectedFiles(), QStringList{dir.filePath("Brinde.txt")});
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(saveDialog.Execute(nullptr), dir.filePath("Brinde.txt"));
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace tarvel
