// The window: its components, texts, tab order, start and close, and the paths from its controls
// to the region engine.
#include "FileNameEdit.h"
#include "FormStorage.h"
#include "ModalDialog.h"
#include "RegionView.h"
#include "SaveDialog.h"
#include "SpinEdit.h"
#include "WindowFixture.h"
#include "engine/UserMessages.h"
#include "search/SearchSource.h"

#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <new>
#include <string>

namespace tarvel {
namespace {

// Each test builds a real TForm1 through the fixture and drives it by key presses and mouse
// clicks, or by setting the engine's file name directly. The results are then read from the
// widgets, the engine's state, the settings file or the saved file. Message boxes land in the
// fixture's `messages` list, so a test can check both the texts and that none appeared. Tests that
// depend on where the focus goes start from makeActiveWindow(), and the others send their events
// straight to the widget concerned. Anything the window should restore at start must be written to
// the settings before the window is made.
class MainWindow : public test::WindowFixture {};

TEST_F(MainWindow, ComponentsStandWhereTheLayoutPutsThem) {
    const auto w = makeWindow();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvel v.1.01"));
    EXPECT_EQ(w->size(), QSize(792, 543));
    // A null text means that only the geometry is checked. The rectangle holds in full except for
    // a label without word wrap, whose width follows its text.
    const struct {
        QWidget* widget;
        QRect rect;
        const char* text;
    } rows[] = {
        {w->Label1, {8, 16, 86, 13}, "Исходный файл :"},
        {w->Label2, {684, 8, 80, 13}, "Размер файла :"},
        {w->Label3, {672, 72, 104, 13}, "Смещение в файле :"},
        {w->Label4, {664, 136, 112, 26}, "Размер сохраняемой области :"},
        {w->OffsetLabel, {683, 112, 79, 13}, "(Hex: 00000000)"},
        {w->SizeLabel, {683, 192, 79, 13}, "(Hex: 00000000)"},
        {w->FileSizeLabel, {683, 48, 79, 13}, "(Hex: 00000000)"},
        {w->Label5, {8, 40, 118, 13}, "Сохраняемая область :"},
        {w->Label6, {672, 216, 102, 13}, "Строка для поиска :"},
        {w->FileName, {104, 8, 553, 21}, nullptr},
        {w->Memo1, {8, 56, 649, 465}, nullptr},
        {w->OffsetEdit, {664, 88, 121, 21}, nullptr},
        {w->SizeEdit, {664, 168, 121, 21}, nullptr},
        {w->SaveBtn, {664, 288, 121, 25}, "Сохранить..."},
        {w->ExitBtn, {664, 320, 121, 25}, "Выход"},
        {w->FileSizeEdit, {664, 24, 121, 21}, nullptr},
        {w->StatusBar1, {0, 524, 792, 19}, nullptr},
        {w->SearchEdit, {664, 232, 121, 21}, nullptr},
        {w->SearchBtn, {664, 256, 121, 25}, "Найти"},
    };
    for (const auto& row : rows) {
        const auto* label = qobject_cast<QLabel*>(row.widget);
        // Text width depends on the font in use, so for these labels only the corner and the
        // height are held to the table, and the width to the label's own size hint.
        if (label != nullptr && !label->wordWrap()) {
            // Labels size themselves to their text from their designed left edge.
            EXPECT_EQ(label->pos(), row.rect.topLeft()) << row.text;
            EXPECT_EQ(label->height(), row.rect.height()) << row.text;
            EXPECT_EQ(label->width(), label->sizeHint().width()) << row.text;
        } else {
            EXPECT_EQ(row.widget->geometry(), row.rect) << row.widget->metaObject()->className();
        }
        // A row with a text must be a QLabel or a QPushButton, since the result of the second cast
        // is used without a null check.
        if (row.text != nullptr) {
            const QString text =
                label != nullptr ? label->text() : qobject_cast<QPushButton*>(row.widget)->text();
            EXPECT_EQ(text, QString::fromUtf8(row.text));
        }
    }
}

TEST_F(MainWindow, KeepsItsDesignedSizeUnlessMaximised) {
    const auto w = makeWindow();
    w->show();
    EXPECT_LT(w->minimumSize().width(), w->maximumSize().width())
        << "window managers offer maximising only to a window they may resize";
    // The window is expected to return to its designed size by itself. The size may settle only
    // after further events, hence the wait instead of an immediate check.
    w->resize(900, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->size() == QSize(792, 543); }));

    w->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->size() != QSize(792, 543); }));
    // The first change of size need not be the last one, so the window gets a moment to settle
    // before its maximised size is taken as the reference below.
    QTest::qWait(50);
    const QSize maximised = w->size();
    EXPECT_GT(maximised.width(), 792);
    // The status bar is the one component that follows the window: it spans the full width and
    // keeps its 19 pixels at the bottom. At the designed height that gives 543 - 19 = 524, the top
    // edge expected again after showNormal().
    EXPECT_EQ(w->StatusBar1->geometry(), QRect(0, maximised.height() - 19, maximised.width(), 19));
    EXPECT_EQ(w->Memo1->geometry(), QRect(8, 56, 649, 465)) << "components keep their places";
    EXPECT_EQ(w->ExitBtn->geometry(), QRect(664, 320, 121, 25));

    w->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->size() == QSize(792, 543); }));
    EXPECT_EQ(w->StatusBar1->geometry(), QRect(0, 524, 792, 19));
}

TEST_F(MainWindow, FirstStartShowsTheDesignTexts) {
    const auto w = makeWindow();
    w->show();
    // The placeholder name is only shown: no file is opened for it and no message complains about
    // it, as the last two checks confirm.
    EXPECT_EQ(w->FileName->lineEdit()->text(), QStringLiteral("SourceFileName"));
    EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->FileSizeEdit->isReadOnly());
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(w->SizeEdit->lineEdit()->text(), QStringLiteral("1000"));
    EXPECT_TRUE(w->Memo1->bytes().empty());
    EXPECT_TRUE(w->StatusBar1->currentMessage().isEmpty());
    EXPECT_TRUE(w->StatusBar1->isSizeGripEnabled());
    EXPECT_FALSE(w->engine().state().FileOpened);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindow, OnlyTheSearchAndSaveControlsHaveHints) {
    const auto w = makeWindow();
    const QString searchHint =
        QString::fromUtf8("Поиск строки символов с текущей позиции до конца файла");
    EXPECT_EQ(w->Label6->toolTip(), searchHint);
    EXPECT_EQ(w->SearchEdit->toolTip(), searchHint);
    EXPECT_EQ(w->SearchBtn->toolTip(), searchHint);
    EXPECT_EQ(w->SaveBtn->toolTip(),
              QString::fromUtf8("Сохранение области файла в текстовом файле"));
    // The casts give the list one element type, which the range-for needs in order to deduce it
    // from pointers to different widget classes.
    for (QWidget* other : {static_cast<QWidget*>(w->Label1), static_cast<QWidget*>(w->ExitBtn),
                           static_cast<QWidget*>(w->Memo1), static_cast<QWidget*>(w->FileSizeEdit),
                           static_cast<QWidget*>(w->OffsetEdit)}) {
        EXPECT_TRUE(other->toolTip().isEmpty());
    }
}

TEST_F(MainWindow, TabVisitsTheControlsInTheirOrderBothWays) {
    const auto w = makeActiveWindow();
    const QList<QWidget*> order = {w->FileName,     w->Memo1,      w->OffsetEdit,
                                   w->SizeEdit,     w->SaveBtn,    w->ExitBtn,
                                   w->FileSizeEdit, w->SearchEdit, w->SearchBtn};
    // The focus may sit in a child of a compound control, such as the line edit inside FileName,
    // so the focused widget is traced back to the listed control that contains it. A widget
    // outside the list is returned as it is and fails the comparison.
    const auto owner = [&](QWidget* focused) -> QWidget* {
        for (QWidget* control : order) {
            if (focused == control || control->isAncestorOf(focused)) {
                return control;
            }
        }
        return focused;
    };
    w->FileName->setFocus(Qt::TabFocusReason);
    // Nine presses for nine controls: the last has i = 9, and 9 % 9 = 0 expects the focus back on
    // FileName, which proves that the round closes.
    for (qsizetype i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(owner(QApplication::focusWidget()), order[i % order.size()]) << i;
    }
    // Starts from FileName, where the forward round ended, so the first step back must wrap to
    // SearchBtn at index 8 and the last one reaches FileName again.
    for (qsizetype i = order.size() - 1; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_EQ(owner(QApplication::focusWidget()), order[i]) << i;
    }
}

// What a screen reader says as Tab walks the window: each field by the label beside it, each
// button by its text, and the browse button, which shows only an icon, by what it does.
TEST_F(MainWindow, ScreenReadersAnnounceEveryControlTheFocusReaches) {
    const auto w = makeActiveWindow();
    // An object without an accessible interface gives an empty name, so it fails the comparison
    // instead of crashing the test.
    const auto spokenName = [](QObject* object) {
        QAccessibleInterface* const accessible = QAccessible::queryAccessibleInterface(object);
        return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
    };
    // In tab order, so a change of that order must be made here too. The field names are the label
    // texts without their closing " :", which a reader should not speak.
    const char* const expected[] = {"Исходный файл",
                                    "Сохраняемая область",
                                    "Смещение в файле",
                                    "Размер сохраняемой области",
                                    "Сохранить...",
                                    "Выход",
                                    "Размер файла",
                                    "Строка для поиска",
                                    "Найти"};
    w->FileName->setFocus(Qt::TabFocusReason);
    for (const char* name : expected) {
        EXPECT_EQ(spokenName(QApplication::focusWidget()), QString::fromUtf8(name));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Asked for directly because Tab goes from the name field straight to the region view and does
    // not stop at this button.
    EXPECT_EQ(spokenName(w->FileName->browseButton()), QString::fromUtf8("Выбрать исходный файл"));
}

TEST_F(MainWindow, FieldsSelectTheirTextWhenTheFocusArrivesOtherThanByAClick) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    // The name must be in the settings before the window is made, because the restored text is
    // what the first focus has to select.
    writeSettings("FileName_FileName=" + QFile::encodeName(path) + "\n");
    const auto w = makeActiveWindow();
    QLineEdit* const name = w->FileName->lineEdit();
    ASSERT_TRUE(name->hasFocus()) << "the first activation focuses the first control";
    EXPECT_EQ(name->selectedText(), path);
    QTest::keyClicks(name, QStringLiteral("x"));
    EXPECT_EQ(name->text(), QStringLiteral("x")) << "typing replaces the restored name";

    QLineEdit* const offset = w->OffsetEdit->lineEdit();
    // Two Tabs are needed, since the region view stands between the name and the offset.
    QTest::keyClick(name, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(offset->hasFocus());
    EXPECT_EQ(offset->selectedText(), QStringLiteral("0"));

    w->SearchEdit->setText(QStringLiteral("abc"));
    QTest::mouseClick(w->SearchEdit, Qt::LeftButton, {}, QPoint(2, 5));
    ASSERT_TRUE(w->SearchEdit->hasFocus());
    EXPECT_FALSE(w->SearchEdit->hasSelectedText()) << "a click places the caret";

    // The window going away and coming back leaves the user's selection as it was.
    w->SearchEdit->setSelection(1, 1);
    // Activating another window takes the focus away and gives it back without a click or Tab. If
    // that return counted as an arrival, the whole "abc" would be selected instead of the single
    // "b".
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(w->SearchEdit->hasFocus());
    EXPECT_EQ(w->SearchEdit->selectedText(), QStringLiteral("b"));

    // The size is still that of the file restored at start, although the name field has read "x"
    // since the typing above.
    w->FileSizeEdit->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(w->FileSizeEdit->selectedText(), QStringLiteral("5000")) << "focus given by code";
}

TEST_F(MainWindow, TypingANameOpensTheFileAndShowsItsRegion) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    const auto w = makeWindow();
    w->show();
    // The design text fills the field at first, and selecting it lets the first typed character
    // replace it.
    w->FileName->lineEdit()->selectAll();
    QTest::keyClicks(w->FileName->lineEdit(), path);
    EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("5000"));
    // 5000 is 0x1388. With a size set the label reads "(Hex : ", with a blank before the colon
    // that its design text "(Hex: 00000000)" does not have.
    EXPECT_EQ(w->FileSizeLabel->text(), QStringLiteral("(Hex : 00001388)"));
    // Offset 0 and size 1000 are the start values, so the view holds the first 1000 of the file's
    // 5000 bytes.
    EXPECT_EQ(QByteArray(w->Memo1->bytes().data(), static_cast<int>(w->Memo1->bytes().size())),
              letters(1000));
}

// A name whose bytes are no UTF-8 shows a replacement character for each stray byte; edits of the
// other characters, and their undoing, keep those bytes, so the name still opens its file.
TEST_F(MainWindow, ANameThatIsNoUtf8StillOpensAfterEditsOfItsOtherCharacters) {
    // 0xE9 opens a three-byte sequence in UTF-8, but a plain dot follows it, so the byte is
    // invalid on its own and shows as one replacement character.
    const std::string name = writeFileNamedInBytes("caf\xe9.bin");
    const auto w = makeWindow();
    w->show();
    w->engine().fileName().userEdit(name);
    ASSERT_TRUE(w->engine().state().FileOpened);
    QLineEdit* field = w->FileName->lineEdit();
    const QString shown = field->text();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("caf\uFFFD.bin"))) << shown.toStdString();

    const struct {
        const char* what;
        std::function<void()> edit;
    } rows[] = {
        {"typed and deleted at the end",
         [&] {
             QTest::keyClick(field, Qt::Key_End);
             QTest::keyClick(field, Qt::Key_X);
             // Checked in the middle of the edit as well, because a stray byte lost on typing and
             // restored on deleting would escape the checks after the row.
             EXPECT_EQ(w->engine().fileName().text(), name + "x");
             QTest::keyClick(field, Qt::Key_Backspace);
         }},
        {"typed and undone",
         [&] {
             QTest::keyClick(field, Qt::Key_End);
             QTest::keyClick(field, Qt::Key_X);
             QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
         }},
        {"the first character deleted and typed again",
         [&] {
             // The first character is the path's leading slash. Without it the name is relative
             // and finds no file, so the file must count as closed until the slash is back.
             QTest::keyClick(field, Qt::Key_Home);
             QTest::keyClick(field, Qt::Key_Delete);
             EXPECT_FALSE(w->engine().state().FileOpened);
             QTest::keyClick(field, Qt::Key_Slash);
         }},
        {"the character before the stray byte retyped",
         [&] {
             QTest::keyClick(field, Qt::Key_End);
             // Five steps left from the end pass the four characters of ".bin" and the replacement
             // character, so the caret stands right after the "f" that Backspace removes.
             for (int i = 0; i < 5; ++i) {
                 QTest::keyClick(field, Qt::Key_Left);
             }
             QTest::keyClick(field, Qt::Key_Backspace);
             QTest::keyClick(field, Qt::Key_F);
         }},
    };
    // The rows share one window and run in turn, so each edit must end on the name it began with,
    // or the rows after it fail too.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        field->setFocus();
        row.edit();
        EXPECT_EQ(field->text().toStdString(), shown.toStdString());
        EXPECT_EQ(w->engine().fileName().text(), name);
        EXPECT_TRUE(w->engine().state().FileOpened);
        EXPECT_EQ(w->StatusBar1->currentMessage().toStdString(), "");
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(MainWindow, EnterAndEscCloseNothing) {
    const auto w = makeWindow();
    w->show();
    for (QWidget* field :
         {static_cast<QWidget*>(w->SearchEdit), static_cast<QWidget*>(w->OffsetEdit->lineEdit()),
          static_cast<QWidget*>(w->FileName->lineEdit())}) {
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
    }
    // Return in the empty search field starts no search either, since that would have recorded the
    // request to enter a text.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MainWindow, ExitSavesThenReleasesTheBufferAndClosesTheFile) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    const auto w = makeWindow();
    w->show();
    w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(w->engine().state().FileOpened);
    QTest::mouseClick(w->ExitBtn, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    // Closing only hides the window here. The object lives on in `w`, so its engine can still be
    // asked what was released.
    EXPECT_EQ(w->engine().state().WorkBuffer, nullptr);
    // A separate QSettings object reads the file itself, so the check covers what was stored and
    // not what the window remembers.
    QSettings stored(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("TForm1/FileName_FileName")).toString(), path);
}

TEST_F(MainWindow, FailedBufferAllocationEndsBeforeAnythingIsRestoredOrSaved) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    writeSettings("FileName_FileName=" + QFile::encodeName(path) + "\n");
    {
        TForm1Hooks hooks = recordingHooks();
        hooks.allocateWorkBuffer = [] { return WorkBufferPtr(); };
        TForm1 w(hooks);
        EXPECT_FALSE(w.created());
        EXPECT_EQ(messages, QStringList{QString::fromUtf8("Не хватает оперативной памяти !")});
        EXPECT_FALSE(w.engine().state().FileOpened) << "nothing restored";
    }
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, section header included, so even a rewrite with the same values in
    // another layout would be noticed.
    EXPECT_EQ(file.readAll(), "[TForm1]\nFileName_FileName=" + QFile::encodeName(path) + "\n")
        << "nothing saved";
}

TEST_F(MainWindow, SearchButtonReportsAnEmptyTextAndAMiss) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    const auto w = makeWindow();
    w->show();
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
    w->SearchEdit->setText(QStringLiteral("Ж"));
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    w->SearchEdit->setText(QStringLiteral("xyz"));
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("23"));
    // Three clicks give two messages: the search that finds its text only moves the offset to 23,
    // and the miss after it leaves the offset there. `messages::` names the namespace although the
    // fixture has a member `messages`, because a name before `::` is not looked up as a variable.
    EXPECT_EQ(messages, (QStringList{QString::fromStdString(messages::EnterSearchText),
                                     QString::fromStdString(messages::TextNotFound)}));
}

TEST_F(MainWindow, MemoryRunningOutInAHandlerSaysSoInTheProgramsOwnWords) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    const auto w = makeWindow();
    w->show();
    w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
    // The exception starts inside the button's click handler and has to be caught there, as Qt
    // does not support exceptions passing through its event delivery. The lambda needs its written
    // return type, since a body that only throws would be deduced as void.
    w->engine().setSearchSourceFactory(
        [](int) -> std::unique_ptr<SearchSource> { throw std::bad_alloc(); });
    w->SearchEdit->setText(QStringLiteral("xyz"));
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QString::fromUtf8("Не хватает оперативной памяти !")});
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindow, SaveDialogProposesBrindeThenTheLastConfirmedPath) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    const auto w = makeWindow();
    w->show();
    w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
    QStringList proposed;
    // One answer for each click below, in order: a path without an extension, then two cancelled
    // dialogs. More clicks need more answers, as the runner indexes the list unchecked.
    std::vector<std::optional<QString>> answers = {m_dir.filePath(QStringLiteral("cut")),
                                                   std::nullopt, std::nullopt};
    std::size_t next = 0;
    w->SaveDialog1->setRunner([&](const QString& name) {
        proposed << name;
        return answers[next++];
    });
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(w->SaveBtn, Qt::LeftButton);
    }
    // The chosen "cut" is saved with ".txt" added, and that completed path is proposed next. The
    // cancelled second dialog must not change it, which the third proposal shows.
    const QString saved = m_dir.filePath(QStringLiteral("cut.txt"));
    EXPECT_EQ(proposed, (QStringList{QStringLiteral("Brinde.txt"), saved, saved}));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), letters(1000));
    EXPECT_TRUE(messages.isEmpty());
}

// The open file chosen in the real save dialog: the box says that nothing was saved, the status
// bar why.
TEST_F(MainWindow, ARefusedSaveSaysWhyInTheStatusBar) {
    const QByteArray bytes = letters(5000);
    const QString path = writeFile(QStringLiteral("a.bin"), bytes);
    const auto w = makeWindow();
    w->show();
    w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(w->engine().state().FileOpened);
    // Tells a refused choice from a dialog that did not appear.
    bool answered = false;
    // Set up before the click, because the click does not return until the modal dialog has been
    // closed.
    answerModalDialog<QFileDialog>([&](QFileDialog& dialog) {
        answered = true;
        dialog.selectFile(path);
        // QFileDialog makes its override of accept() protected, while in QDialog it is public. The
        // call is virtual, so the file dialog's own version still runs.
        static_cast<QDialog&>(dialog).accept();
    });
    QTest::mouseClick(w->SaveBtn, Qt::LeftButton);
    ASSERT_TRUE(answered);
    EXPECT_EQ(messages, QStringList{QString::fromStdString(messages::CouldNotSave)});
    EXPECT_EQ(w->StatusBar1->currentMessage(), QString::fromStdString(messages::IsTheSourceFile));
    QFile source(path);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The refusal has to come before the target is opened for writing, or the source would already
    // be truncated.
    EXPECT_EQ(source.readAll(), bytes);
}

}  // namespace
}  // namespace tarvel
