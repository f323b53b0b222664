// The file-name field on screen: typing, the browse button and Alt+Down, and what a choice in the
// open dialog does to the text.
#include "FileNameEdit.h"
#include "NameOnlyIconProvider.h"

#include "ModalDialog.h"
#include "engine/FileNameFieldModel.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvel {
namespace {

// How the field writes a chosen name that holds a blank. Built by appending: GCC 12 at -O3 warns
// falsely (-Wrestrict) about "\"" + std::string&&, which inserts at the front.
std::string quoted(const std::string& name) {
    std::string text;
    // Room for the name and its two quotes: "/tmp/b c" has 8 bytes and becomes 10. A quote inside
    // the name would be copied as it is.
    text.reserve(name.size() + 2);
    text.append(1, '"').append(name).append(1, '"');
    return text;
}

// One request for the open dialog, as the field made it. The focus widget is noted at the moment
// of the call, because the field takes the focus once the dialog is over.
struct DialogCall {
    QString title;
    QString initialDir;
    QString fileName;
    QWidget* focusDuringDialog;
};

// A field in a real, active window beside a second line edit. The open dialog is replaced by a
// function that logs each request in `calls` and returns `answer`, so no test here waits for a
// modal dialog; `changes` collects the model's text at each change it reports.
class FileNameEditTest : public testing::Test {
protected:
    FileNameEditTest() {
        // Members are initialised before the constructor's body runs, so the model, the guard and
        // the window declared further down are ready here.
        model.setOnChange([this] { changes.push_back(model.text()); });
        window.resize(700, 100);
        field = new FileNameEdit(model, guard, &window);
        field->setGeometry(104, 8, 553, 21);
        field->setOpenDialog(
            [this](const QString& title, const QString& initialDir, const QString& fileName) {
                calls.push_back({title, initialDir, fileName, QApplication::focusWidget()});
                // An empty `answer`, the state each test starts with, stands for a cancelled
                // dialog.
                return answer;
            });
        other = new QLineEdit(&window);
        other->setGeometry(104, 50, 121, 21);
        window.show();
        QApplication::setActiveWindow(&window);
        // Focus checks mean something only in an active window. EXPECT is used because the ASSERT
        // macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus starts outside the field, so a test can tell whether browsing moved it.
        other->setFocus();
    }

    QLineEdit* edit() const { return field->lineEdit(); }

    // Makes an empty file in the temporary folder and returns its full path.
    QString makeFile(const QString& name) const {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // The model holds names as the file system's bytes, while the dialog and the line edit use
    // QString.
    static std::string bytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

    QTemporaryDir dir;
    FileNameFieldModel model{"SourceFileName"};
    std::vector<std::string> changes;
    std::vector<DialogCall> calls;
    std::optional<QString> answer;
    Guard guard = [](const std::function<void()>& action) { action(); };
    // Declared after the model and the guard and so destroyed before them: the field, a child of
    // this window, goes while both still exist.
    QWidget window;
    FileNameEdit* field = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(FileNameEditTest, ShowsTheModelsTextAndHandsItEveryEdit) {
    EXPECT_EQ(edit()->text(), "SourceFileName");
    // The button is a 21-pixel square at the right end of the 553-pixel field: 553 - 21 = 532.
    EXPECT_EQ(field->browseButton()->geometry(), QRect(532, 0, 21, 21));
    EXPECT_EQ(field->browseButton()->focusPolicy(), Qt::NoFocus);

    edit()->setFocus();
    edit()->selectAll();
    QTest::keyClicks(edit(), "/tmp/");
    // keyClicks knows only Latin-1 keys.
    QTest::sendKeyEvent(QTest::Click, edit(), static_cast<Qt::Key>(0x416), QStringLiteral("ж"),
                        Qt::NoModifier);
    // Five keys of "/tmp/" and one "ж". The first key replaces the selected text and still counts
    // as one change, not a deletion and an insertion.
    EXPECT_EQ(changes.size(), 6u);
    EXPECT_EQ(model.text(), "/tmp/\xD0\xB6");
    QTest::keyClick(edit(), Qt::Key_Backspace);
    // One Backspace removes both bytes of "ж", D0 B6, from the model's text.
    EXPECT_EQ(changes.back(), "/tmp/");

    model.setFileName("/tmp/my file");
    EXPECT_EQ(edit()->text(), "\"/tmp/my file\"");
}

TEST_F(FileNameEditTest, ButtonAndAltDownOpenTheListDialogWhereTheNamePoints) {
    const QString path = makeFile("a.bin");
    model.setFileName(bytes(path));
    // Forgets whatever naming the file reported, so that the later check for no changes speaks of
    // the dialog alone.
    changes.clear();

    QTest::mouseClick(field->browseButton(), Qt::LeftButton);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].focusDuringDialog, other) << "the click leaves the focus where it is";
    EXPECT_TRUE(edit()->hasFocus()) << "the field takes the focus when the dialog closes";
    QTest::keyClick(edit(), Qt::Key_Down, Qt::AltModifier);

    ASSERT_EQ(calls.size(), 2u);
    for (const DialogCall& call : calls) {
        EXPECT_EQ(call.title, "Список");
        EXPECT_EQ(call.initialDir, dir.path() + "/");
        EXPECT_EQ(call.fileName, path);
    }
    EXPECT_TRUE(changes.empty()) << "a cancelled dialog changes nothing";
    EXPECT_EQ(edit()->text(), path);
}

// Only the Alt modifier turns the Down key into a request for the dialog.
TEST_F(FileNameEditTest, PlainDownDoesNotBrowse) {
    edit()->setFocus();
    QTest::keyClick(edit(), Qt::Key_Down);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FileNameEditTest, ChosenPathWithABlankIsQuotedAndTheNextBrowseStartsInItsFolder) {
    const QString chosen = makeFile("my file.bin");
    answer = chosen;
    field->browse();
    EXPECT_EQ(edit()->text(), "\"" + chosen + "\"");
    // Exactly one change for one choice, and already in quotes: the model never reports the bare
    // name first.
    EXPECT_EQ(changes, std::vector<std::string>{quoted(bytes(chosen))});

    // The field's text now reads as the chosen file, so the dialog proposes it again.
    answer.reset();
    // Cancelled this time; the request itself shows that the quotes are taken off again before the
    // name is proposed.
    field->browse();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].initialDir, dir.path() + "/");
    EXPECT_EQ(calls[1].fileName, chosen);
}

TEST_F(FileNameEditTest, ChoosingTheFileTheFieldNamesFiresNothing) {
    const QString path = makeFile("a.bin");
    model.setFileName(bytes(path));
    changes.clear();
    answer = path;
    field->browse();
    // The dialog did open, so the empty list of changes below comes from choosing the same name
    // and not from a browse that never happened.
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(edit()->text(), path);
}

TEST_F(FileNameEditTest, BrowseWithoutAUsableNameKeepsTheLastFolder) {
    answer = makeFile("a.bin");
    field->browse();
    answer.reset();
    edit()->setFocus();
    edit()->selectAll();
    // Replaces the chosen name with a text that gives no folder, so the folder in the second
    // request can only come from the earlier choice.
    QTest::keyClicks(edit(), "a|b");
    field->browse();
    ASSERT_EQ(calls.size(), 2u);
    // The initial text "SourceFileName" yields neither a folder nor a name to propose, and nothing
    // has been chosen yet.
    EXPECT_EQ(calls[0].initialDir, "");
    EXPECT_EQ(calls[0].fileName, "");
    EXPECT_EQ(calls[1].initialDir, dir.path() + "/");
}

// The dialog the program shows when no test answers it.
TEST(FileNameEditDialog, IsAnOpenDialogWithOneFilterForAllFiles) {
    QTemporaryDir dir;
    const QString proposed = dir.filePath("a.bin");
    const QString picked = dir.filePath("b c.bin");
    // Both files must exist, because an open dialog does not accept the name of a missing file.
    for (const QString& path : {proposed, picked}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FileNameFieldModel model(QFile::encodeName(proposed).toStdString());
    FileNameEdit field(model, [](const std::function<void()>& action) { action(); });

    bool seen = false;
    // Set up before browse(), which returns only when the dialog has been answered.
    answerModalDialog<QFileDialog>([&](QFileDialog& dialog) {
        seen = true;
        EXPECT_EQ(dialog.windowTitle(), "Список");
        EXPECT_EQ(dialog.nameFilters(), QStringList{"Все файлы (*)"});
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_FALSE(dialog.testOption(QFileDialog::ReadOnly));
        EXPECT_EQ(dialog.directory().absolutePath(), dir.path());
        EXPECT_EQ(dialog.selectedFiles(), QStringList{proposed});
        EXPECT_NE(dynamic_cast<const NameOnlyIconProvider*>(dialog.iconProvider()), nullptr)
            << "a special file must not be read to type it";
        dialog.selectFile(picked);
        // QFileDialog::accept is protected; through QDialog it is the same virtual call.
        static_cast<QDialog&>(dialog).accept();
    });
    field.browse();

    // Had no dialog appeared, the expectations inside the callback would have been passed over in
    // silence.
    ASSERT_TRUE(seen);
    EXPECT_EQ(model.text(), quoted(QFile::encodeName(picked).toStdString()));
}

}  // namespace
}  // namespace tarvel
