// The window's desktop habits, taken as a user takes them: Ctrl+O, Ctrl+S, Ctrl+G and Ctrl+Q from
// anywhere in the window with the real dialogs answered, and a file dragged from a file manager
// onto the view, delivered as the window system delivers drags.
#include "DropDelivery.h"
#include "FileNameEdit.h"
#include "ModalDialog.h"
#include "RegionView.h"
#include "SpinEdit.h"
#include "ViewKeyMap.h"
#include "WindowFixture.h"
#include "engine/UserMessages.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>

#include <unistd.h>

namespace tarvel {
namespace {

using test::dragAndDrop;
using test::DropOutcome;

class ShortcutsAndDrop : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        w = makeActiveWindow();
    }

    void open(const QString& path) {
        w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
        ASSERT_TRUE(w->engine().state().FileOpened);
    }

    // The controls a shortcut is pressed in: the view and fields of every kind.
    QList<QWidget*> focusPlaces() const {
        return {w->Memo1, w->FileName->lineEdit(), w->OffsetEdit->lineEdit(), w->SearchEdit,
                w->SaveBtn};
    }

    // Ctrl+`key` pressed in `focused`; a dialog that closed may have left the window inactive.
    void press(QWidget* focused, Qt::Key key) {
        QApplication::setActiveWindow(w.get());
        focused->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(focused->hasFocus());
        QTest::keyClick(focused, key, Qt::ControlModifier);
    }

    static std::unique_ptr<QMimeData> urls(const QList<QUrl>& list) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(list);
        return data;
    }

    // A point in the middle of the view and one in the file-name field, in the window.
    QPoint onView() const { return w->Memo1->geometry().center(); }
    QPoint onNameField() const { return w->FileName->geometry().center(); }

    std::unique_ptr<TForm1> w;
};

// None of the four is a key the view or a field uses: the view maps none of them, and no field
// claims them before the window's shortcuts see them.
TEST_F(ShortcutsAndDrop, TheKeysAreNoneThatTheViewOrTheFieldsUse) {
    for (const Qt::Key key : {Qt::Key_O, Qt::Key_S, Qt::Key_G, Qt::Key_Q}) {
        SCOPED_TRACE(QKeySequence(Qt::CTRL | key).toString().toStdString());
        const QKeyEvent keyPress(QEvent::KeyPress, key, Qt::ControlModifier);
        EXPECT_FALSE(viewKeyFor(keyPress).has_value());
        for (QWidget* field :
             {static_cast<QWidget*>(w->FileName->lineEdit()),
              static_cast<QWidget*>(w->OffsetEdit->lineEdit()),
              static_cast<QWidget*>(w->SizeEdit->lineEdit()), static_cast<QWidget*>(w->SearchEdit),
              static_cast<QWidget*>(w->Memo1)}) {
            QKeyEvent claim(QEvent::ShortcutOverride, key, Qt::ControlModifier);
            claim.ignore();
            QApplication::sendEvent(field, &claim);
            EXPECT_FALSE(claim.isAccepted()) << field->metaObject()->className();
        }
    }
}

TEST_F(ShortcutsAndDrop, CtrlOOpensTheFileNameFieldsDialogFromAnywhere) {
    for (QWidget* focused : focusPlaces()) {
        SCOPED_TRACE(focused->metaObject()->className());
        const QString path = writeFile(QStringLiteral("picked.bin"), letters(3000));
        w->engine().fileName().userEdit("SourceFileName");
        QString title;
        answerModalDialog<QFileDialog>([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
            dialog.selectFile(path);
            static_cast<QDialog&>(dialog).accept();
        });
        press(focused, Qt::Key_O);
        EXPECT_EQ(title, QString::fromUtf8("Список"));
        EXPECT_EQ(w->FileName->lineEdit()->text(), path);
        EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("3000"));
        EXPECT_EQ(w->focusWidget(), w->FileName->lineEdit()) << "as after the button's dialog";
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The save button's path: its dialog, its ".txt" rule, the region's bytes.
TEST_F(ShortcutsAndDrop, CtrlSSavesTheRegionAsTheSaveButtonDoes) {
    open(writeFile(QStringLiteral("a.bin"), letters(5000)));
    w->engine().offsetEdit().setValue(26);
    int saves = 0;
    for (QWidget* focused : focusPlaces()) {
        SCOPED_TRACE(focused->metaObject()->className());
        const QString target = m_dir.filePath(QStringLiteral("cut%1").arg(++saves));
        answerModalDialog<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            dialog.selectFile(target);
            static_cast<QDialog&>(dialog).accept();
        });
        press(focused, Qt::Key_S);
        QFile saved(target + QStringLiteral(".txt"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), letters(1026).mid(26));
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(ShortcutsAndDrop, CtrlGGoesToTheOffsetFieldWithItsTextSelected) {
    open(writeFile(QStringLiteral("a.bin"), letters(50'000)));
    w->engine().offsetEdit().setValue(1234);
    QLineEdit* const offset = w->OffsetEdit->lineEdit();
    for (QWidget* focused : focusPlaces()) {
        SCOPED_TRACE(focused->metaObject()->className());
        offset->deselect();
        press(focused, Qt::Key_G);
        EXPECT_TRUE(offset->hasFocus());
        EXPECT_EQ(offset->selectedText(), QStringLiteral("1234"));
    }
    QTest::keyClicks(offset, QStringLiteral("2000"));
    EXPECT_EQ(offset->text(), QStringLiteral("2000")) << "typing replaces the offset";
    EXPECT_EQ(w->engine().state().RegionOffset, 2000);
}

// As "Выход": the settings are stored, then the buffer is released and the file closed.
TEST_F(ShortcutsAndDrop, CtrlQClosesTheWindowAsTheExitButtonDoes) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    open(path);
    w->engine().offsetEdit().setValue(700);
    press(w->SearchEdit, Qt::Key_Q);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->engine().state().WorkBuffer, nullptr);
    EXPECT_FALSE(w->engine().state().FileOpened);
    QSettings stored(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("TForm1/FileName_FileName")).toString(), path);
    EXPECT_EQ(stored.value(QStringLiteral("TForm1/OffsetEdit_Value")).toString(),
              QStringLiteral("700"));
}

// Only the first local file of the drag counts; the field shows its name as typed, and the
// file opens as a typed name opens. The file manager is told of a copy, never of a move, after
// which it would delete the file.
TEST_F(ShortcutsAndDrop, AFileDroppedOnTheViewOpensAsIfItsNameWereTyped) {
    const QString first = writeFile(QStringLiteral("лог файла.bin"), letters(5000));
    const QString second = writeFile(QStringLiteral("other.bin"), letters(100));
    w->FileName->lineEdit()->setFocus();
    const auto data = urls({QUrl(QStringLiteral("https://example.org/remote.bin")),
                            QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)});
    const DropOutcome outcome = dragAndDrop(*w, onView(), *data);
    EXPECT_EQ(outcome.target, w->Memo1->viewport());
    EXPECT_TRUE(outcome.entered);
    EXPECT_TRUE(outcome.dropped);
    EXPECT_EQ(outcome.action, Qt::CopyAction);
    EXPECT_EQ(w->FileName->lineEdit()->text(), first);
    EXPECT_EQ(w->engine().fileName().text(), QFile::encodeName(first).toStdString());
    EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("5000"));
    EXPECT_EQ(w->FileSizeLabel->text(), QStringLiteral("(Hex : 00001388)"));
    EXPECT_EQ(QByteArray(w->Memo1->bytes().data(), static_cast<int>(w->Memo1->bytes().size())),
              letters(1000));

    // A drop of a name that opens nothing says why, as typing it does.
    const auto missing = urls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("gone")))});
    EXPECT_TRUE(dragAndDrop(*w, onView(), *missing).dropped);
    EXPECT_EQ(w->StatusBar1->currentMessage(), QString::fromStdString(messages::FileNotFound));
    EXPECT_FALSE(w->engine().state().FileOpened);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The name travels percent-encoded byte by byte; its bytes arrive as they were.
TEST_F(ShortcutsAndDrop, ADroppedNameThatIsNoUtf8KeepsItsBytes) {
    const std::string name = writeFileNamedInBytes("caf\xe9.bin");
    const auto data = urls({QUrl::fromEncoded(
        "file://" + QByteArray::fromStdString(name).toPercentEncoding("/"), QUrl::StrictMode)});
    ASSERT_TRUE(dragAndDrop(*w, onView(), *data).dropped);
    EXPECT_EQ(w->engine().fileName().text(), name);
    EXPECT_TRUE(w->engine().state().FileOpened);
    EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("5"));
    // The temporary folder's removal reads names as text and would leave this one behind.
    ::unlink(name.c_str());
}

// A drag the view refuses is not accepted at all, and changes nothing.
TEST_F(ShortcutsAndDrop, DragsOfNoLocalFileAreRefused) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    open(path);
    auto text = std::make_unique<QMimeData>();
    text->setText(m_dir.filePath(QStringLiteral("a.bin")));
    const struct {
        const char* what;
        std::unique_ptr<QMimeData> data;
        Qt::DropActions offered;
    } rows[] = {
        {"a web address", urls({QUrl(QStringLiteral("https://example.org/") + path)}),
         Qt::CopyAction},
        {"a file on another host", urls({QUrl(QStringLiteral("file://elsewhere") + path)}),
         Qt::CopyAction},
        {"a file offered only to be moved", urls({QUrl::fromLocalFile(path)}), Qt::MoveAction},
        {"a path as text", std::move(text), Qt::CopyAction},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const DropOutcome outcome = dragAndDrop(*w, onView(), *row.data, row.offered);
        EXPECT_EQ(outcome.target, w->Memo1->viewport());
        EXPECT_FALSE(outcome.entered);
        EXPECT_FALSE(outcome.dropped);
        EXPECT_EQ(w->FileName->lineEdit()->text(), path);
        EXPECT_TRUE(w->engine().state().FileOpened);
    }
}

TEST_F(ShortcutsAndDrop, TheFileNameFieldStillRefusesDrops) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    const auto data = urls({QUrl::fromLocalFile(path)});
    const DropOutcome outcome = dragAndDrop(*w, onNameField(), *data);
    EXPECT_EQ(outcome.target, nullptr) << "nothing on the way from the field up takes drops";
    EXPECT_EQ(w->FileName->lineEdit()->text(), QStringLiteral("SourceFileName"));
    EXPECT_FALSE(w->engine().state().FileOpened);
}

// While a dialog waits for its answer, the handler that asked it is still running: a file
// dropped then would change the file under it.
TEST_F(ShortcutsAndDrop, NoFileIsTakenWhileADialogWaits) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    open(path);
    const QString other = writeFile(QStringLiteral("b.bin"), letters(10));
    const auto data = urls({QUrl::fromLocalFile(other)});
    DropOutcome outcome;
    bool answered = false;
    answerModalDialog<QFileDialog>([&](QFileDialog& dialog) {
        answered = true;
        outcome = dragAndDrop(*w, onView(), *data);
        static_cast<QDialog&>(dialog).reject();
    });
    press(w->Memo1, Qt::Key_S);
    ASSERT_TRUE(answered);
    EXPECT_FALSE(outcome.entered);
    EXPECT_EQ(w->FileName->lineEdit()->text(), path);
    EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("5000"));
    EXPECT_TRUE(dragAndDrop(*w, onView(), *data).dropped) << "taken again after the dialog";
    EXPECT_EQ(w->FileSizeEdit->text(), QStringLiteral("10"));
}

}  // namespace
}  // namespace tarvel
