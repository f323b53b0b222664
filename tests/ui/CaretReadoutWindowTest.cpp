// The caret's readout at the status bar's right end, as the user moves the caret and selects with
// real keys: the file's offset from where the region starts, the selection in bytes of the file,
// the byte at the caret (a zero byte told from a blank), UTF-8 characters of several bytes, and a
// region that moves under a text that stays the same.
#include "FileNameEdit.h"
#include "RegionView.h"
#include "SpinEdit.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>

namespace tarvel {
namespace {

class CaretReadoutWindow : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        w = makeActiveWindow();
    }

    // Types the file's name into the file-name field, then the region's size and offset into
    // theirs.
    void openTyped(const QString& path, int offset, int size) {
        typeInto(w->FileName->lineEdit(), path);
        typeInto(w->SizeEdit->lineEdit(), QString::number(size));
        typeInto(w->OffsetEdit->lineEdit(), QString::number(offset));
        ASSERT_TRUE(w->engine().state().FileOpened);
        ASSERT_EQ(w->engine().state().RegionOffset, offset);
        w->Memo1->setFocus(Qt::OtherFocusReason);
    }

    static void typeInto(QLineEdit* field, const QString& text) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int times = 1) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(w->Memo1, k, modifiers);
        }
    }

    // The readout, with each thin space between groups of digits written as '_'.
    std::string readout() const {
        QString text = w->CaretPlaceLabel->text();
        text.replace(QChar(0x2009), QLatin1Char('_'));
        return text.toStdString();
    }

    // Chooses UTF-8 in the view's menu, opened as a right click opens it.
    void chooseUtf8() {
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* item : menu->actions()) {
                if (item->menu() != nullptr) {
                    for (QAction* encoding : item->menu()->actions()) {
                        if (encoding->text() == QStringLiteral("UTF-8")) {
                            encoding->trigger();
                        }
                    }
                }
            }
            menu->close();
        });
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                w->Memo1->viewport()->mapToGlobal(at));
        QApplication::sendEvent(w->Memo1->viewport(), &event);
        QApplication::setActiveWindow(w.get());
        ASSERT_EQ(w->Memo1->encoding(), TextEncoding::Utf8);
        w->Memo1->setFocus(Qt::OtherFocusReason);
    }

    std::unique_ptr<TForm1> w;
};

TEST_F(CaretReadoutWindow, FollowsTheCaretAndTheSelectionInTheFilesOffsets) {
    EXPECT_EQ(readout(), "") << "no file shown";
    // Byte i of the file is 'a' + i mod 26: byte 4660 is 'g'.
    openTyped(writeFile(QStringLiteral("a.bin"), letters(50'000)), 4660, 1000);
    EXPECT_EQ(readout(), "Смещение 4_660 (0x1234) · байт 0x67");
    key(Qt::Key_Right, Qt::NoModifier, 3);
    EXPECT_EQ(readout(), "Смещение 4_663 (0x1237) · байт 0x6A");
    key(Qt::Key_Right, Qt::ShiftModifier, 16);
    EXPECT_EQ(readout(), "Смещение 4_679 (0x1247) · выделено 16 · байт 0x7A");
    key(Qt::Key_Left, Qt::ShiftModifier, 4);
    EXPECT_EQ(readout(), "Смещение 4_675 (0x1243) · выделено 12 · байт 0x76");
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(readout(), "Смещение 5_660 (0x161C)") << "after the region's last byte";
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(readout(), "Смещение 5_660 (0x161C) · выделено 1_000");

    // The readout stands at the status bar's right end; a reason at its left stays as it is.
    const auto atRightEnd = [&] {
        return w->CaretPlaceLabel->geometry().right() > w->StatusBar1->width() - 40;
    };
    EXPECT_TRUE(QTest::qWaitFor(atRightEnd));
    EXPECT_GT(w->CaretPlaceLabel->geometry().left(), w->SearchModeLabel->geometry().left());
    typeInto(w->FileName->lineEdit(), m_dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(w->StatusBar1->currentMessage(), QString::fromUtf8("Файл не найден"));
    EXPECT_EQ(readout(), "") << "no file open";
}

// In UTF-8 the caret steps over whole characters and stands on their first byte; the selection
// counts their bytes. The view shows the zero byte and the blank alike; the readout tells them
// apart.
TEST_F(CaretReadoutWindow, CountsTheBytesOfUtf8CharactersAndTellsAZeroByteFromABlank) {
    const QByteArray bytes("ab\xd0\x96\xd1\x83\xd0\xba\0 z", 11);
    openTyped(writeFile(QStringLiteral("u.txt"), bytes), 1, 10);
    chooseUtf8();
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(readout(), "Смещение 1 (0x1) · байт 0x62");
    key(Qt::Key_Right);
    EXPECT_EQ(readout(), "Смещение 2 (0x2) · байт 0xD0");
    key(Qt::Key_Right);
    EXPECT_EQ(readout(), "Смещение 4 (0x4) · байт 0xD1");
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(readout(), "Смещение 6 (0x6) · выделено 2 · байт 0xD0");
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(readout(), "Смещение 8 (0x8) · выделено 4 · байт 0x00");
    key(Qt::Key_Right);
    EXPECT_EQ(readout(), "Смещение 9 (0x9) · байт 0x20");
    key(Qt::Key_Right, Qt::NoModifier, 2);
    EXPECT_EQ(readout(), "Смещение 11 (0xB)");
}

// Stepping the region over zero bytes leaves the view's text as it was, and with it the caret;
// the offset in the file moves all the same.
TEST_F(CaretReadoutWindow, FollowsTheRegionUnderAnUnchangedText) {
    openTyped(writeFile(QStringLiteral("zeros.bin"), QByteArray(5000, '\0')), 0, 1000);
    key(Qt::Key_Right, Qt::NoModifier, 2);
    EXPECT_EQ(readout(), "Смещение 2 (0x2) · байт 0x00");
    QLineEdit* const offset = w->OffsetEdit->lineEdit();
    offset->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(offset, Qt::Key_Up);
    ASSERT_EQ(w->engine().state().RegionOffset, 1000);
    EXPECT_EQ(w->Memo1->caretModel().caret().offset, 2u) << "the view's text did not change";
    EXPECT_EQ(readout(), "Смещение 1_002 (0x3EA) · байт 0x00");
}

}  // namespace
}  // namespace tarvel
