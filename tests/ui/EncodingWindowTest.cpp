// The view's encodings in the real window: chosen through the context menu, copied decoded,
// used by the search, and kept in the settings as "Encoding".
#include "FormStorage.h"
#include "RegionView.h"
#include "SpinEdit.h"
#include "WindowFixture.h"
#include "engine/UserMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace tarvel {
namespace {

// Drives the encoding choice as a user does, through the context menu, keys and the search button,
// and checks what then shows. A test opens a file through the engine's file-name model, picks an
// encoding in the popup, and reads the outcome from the clipboard, the selection, the search
// messages or the settings file. The menu helper reports the item checked before and triggers the
// new one, so one call tests the old state and sets the next. The settings are read from disk, so
// a test closes the window before it looks there.
class Encodings : public test::WindowFixture {
protected:
    // Opens the view's context menu as a right click does and chooses `item` of the submenu
    // "Кодировка". Returns the item that was checked when the menu opened.
    QString chooseEncoding(RegionView* view, const QString& item) {
        QString checked;
        bool chosen = false;
        // Queued before the event is sent, because the popup holds up sendEvent below in an event
        // loop of its own. The timer fires inside that loop, while the locals captured by
        // reference are still alive.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                if (action->text() != QStringLiteral("Кодировка")) {
                    continue;
                }
                const QList<QAction*> encodings = action->menu()->actions();
                for (QAction* encoding : encodings) {
                    if (encoding->isChecked()) {
                        // Appending rather than assigning makes two checked items show up as a
                        // joined name that equals no expected one; no checked item gives an empty
                        // string.
                        checked += encoding->text();
                    }
                }
                // A second pass, since triggering an item changes the check marks that the first
                // pass has to read untouched.
                for (QAction* encoding : encodings) {
                    if (encoding->text() == item) {
                        encoding->trigger();
                        chosen = true;
                    }
                }
            }
            // Triggering an action from code leaves the popup open; closing it ends its event loop
            // and lets sendEvent return.
            menu->close();
        });
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        EXPECT_TRUE(chosen) << item.toStdString();
        return checked;
    }

    QString copiedAll(RegionView* view) {
        // Emptied first, so a copy that does nothing gives an empty text and not the one left by
        // the row before.
        QApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }

    std::unique_ptr<TForm1> windowShowing(const QByteArray& bytes) {
        auto w = makeWindow();
        w->show();
        const QString path = writeFile(QStringLiteral("text.txt"), bytes);
        w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
        return w;
    }

    QString storedEncoding() const {
        QSettings s(settingsFile(), QSettings::IniFormat);
        return s.value(QStringLiteral("TForm1/Encoding")).toString();
    }
};

TEST_F(Encodings, ContextMenuSwitchesTheEncodingAndCopyGivesTheDecodedText) {
    // Each row's bytes read differently in the other encodings: Ё is B3 in KOI8-R, F0 in CP866 and
    // A8 in Windows-1251. The UTF-8 row also holds a stray FF, which decodes to U+FFFD, and a CR
    // LF, which is copied as a single line feed.
    const struct {
        const char* item;
        QByteArray bytes;
        QString decoded;
    } rows[] = {
        {"UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xE4\xB8\xAD\xFF\r\n",
         QStringLiteral(u"Привет, 中\uFFFD\n")},
        {"KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4 \xB3", QStringLiteral(u"Привет Ё")},
        {"CP866", "\x8F\xE0\xA8\xA2\xA5\xE2 \xF0", QStringLiteral(u"Привет Ё")},
        {"ISO-8859-1", "caf\xE9 \xA9", QStringLiteral(u"café ©")},
        {"Windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2 \xA8", QStringLiteral(u"Привет Ё")},
    };
    const auto w = makeWindow();
    w->show();
    QString previous = QStringLiteral("Windows-1251");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        const QString path = writeFile(QString::fromLatin1(row.item) + ".txt", row.bytes);
        w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
        // The new file is already open here, so finding the previous row's item checked also shows
        // that opening a file keeps the encoding.
        EXPECT_EQ(chooseEncoding(w->Memo1, QString::fromLatin1(row.item)), previous);
        EXPECT_EQ(copiedAll(w->Memo1), row.decoded);
        previous = QString::fromLatin1(row.item);
    }
}

TEST_F(Encodings, SwitchingKeepsTheSelectionOnWholeCharacters) {
    const auto w = windowShowing("ab\xD0\x96\xD0\x96");
    // In Windows-1251 each byte is a character: select "b" and the first byte of "Ж".
    QTest::keyClick(w->Memo1, Qt::Key_Right);
    // From offset 1 the two steps select bytes 1 and 2, "b" and D0, and D0 alone is "Р" in
    // Windows-1251.
    QTest::keyClick(w->Memo1, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(w->Memo1, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(w->Memo1->selectedText(), QStringLiteral(u"bР"));
    chooseEncoding(w->Memo1, QStringLiteral("UTF-8"));
    // The selection ended at offset 3, inside the first "Ж" (bytes 2 and 3), so in UTF-8 its end
    // moves back to offset 2.
    EXPECT_EQ(w->Memo1->selectedText(), QStringLiteral(u"b"));
    QTest::keyClick(w->Memo1, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(w->Memo1->selectedText(), QStringLiteral(u"bЖ"));
    // Column 3 counts characters, "a", "b" and "Ж", though the caret stands at byte 4.
    EXPECT_EQ(w->Memo1->caretCell(), QPoint(3, 0));
}

TEST_F(Encodings, SearchWritesItsTextInTheViewsEncoding) {
    QByteArray bytes(3000, 'x');
    // Six bytes replace six, so the file stays 3000 bytes long and the match starts at exactly
    // 2000.
    bytes.replace(2000, 6, "\xD0\xBC\xD0\xB8\xD1\x80");  // "мир" in UTF-8
    const auto w = windowShowing(bytes);
    w->SearchEdit->setText(QStringLiteral(u"мир"));
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QString::fromStdString(messages::TextNotFound)})
        << "the Windows-1251 bytes of the text are not in the file";

    messages.clear();
    chooseEncoding(w->Memo1, QStringLiteral("UTF-8"));
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("2000"));

    // KOI8-R has no euro sign: such a text occurs nowhere.
    chooseEncoding(w->Memo1, QStringLiteral("KOI8-R"));
    w->SearchEdit->setText(QStringLiteral(u"€"));
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    // Exactly one message: the successful search before added none to the list.
    EXPECT_EQ(messages, QStringList{QString::fromStdString(messages::TextNotFound)});
}

TEST_F(Encodings, TheChoiceIsKeptInTheSettings) {
    {
        const auto w = makeWindow();
        w->show();
        w->close();
    }
    EXPECT_EQ(storedEncoding(), QStringLiteral("windows-1251"));
    // Starts with a name other than the default, so a choice that was not stored would show as
    // Windows-1251, and ends with the default, which the last check expects on disk.
    for (const char* item : {"KOI8-R", "CP866", "ISO-8859-1", "UTF-8", "Windows-1251"}) {
        QString stored;
        {
            const auto w = makeWindow();
            w->show();
            chooseEncoding(w->Memo1, QString::fromLatin1(item));
            w->close();
            stored = storedEncoding();
        }
        const auto again = makeWindow();
        again->show();
        // Choosing the item that should already be checked leaves the setting alone; the returned
        // name is what the new window restored.
        EXPECT_EQ(chooseEncoding(again->Memo1, QString::fromLatin1(item)),
                  QString::fromLatin1(item))
            << "restored from " << stored.toStdString();
    }
    EXPECT_EQ(storedEncoding(), QStringLiteral("windows-1251"));
}

}  // namespace
}  // namespace tarvel
