// The view's two ways of showing the region in the real window: "Вид" in its context menu, the
// hexadecimal rows' caret and selection by real keys and mouse drags, the two copies, a save of a
// selection made there, and "ViewMode" in the settings.
#include "RegionView.h"
#include "SaveDialog.h"
#include "SpinEdit.h"
#include "TForm1.h"
#include "ViewMenu.h"
#include "WindowFixture.h"
#include "text/HexLayout.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace tarvel {
namespace {

using test::chooseInMenu;
using test::chooseView;

class HexViewWindow : public test::WindowFixture {
protected:
    std::unique_ptr<TForm1> windowShowing(const QByteArray& bytes, std::int64_t offset = 0) {
        auto w = makeWindow();
        w->show();
        const QString path = writeFile(QStringLiteral("dump.bin"), bytes);
        w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
        w->engine().sizeEdit().setValue(bytes.size() - offset);
        w->engine().offsetEdit().setValue(offset);
        return w;
    }

    // The point in the view's viewport at the middle of cell `cell` of row `row`.
    // The cell width comes from two pairs far apart, so that rounding their places to pixels
    // moves it by a small part of a pixel only.
    static QPoint cellPoint(const RegionView& view, int row, int cell) {
        const HexLayout& rows = view.hexLayout();
        const QRect first = view.cellRect(0);
        const double width = static_cast<double>(view.cellRect(15).left() - first.left()) /
                             (rows.hexColumn(15) - rows.hexColumn(0));
        return {static_cast<int>(first.left() + (cell - rows.hexColumn(0) + 0.5) * width),
                row * first.height() + first.height() / 2};
    }

    static QString copied(const std::function<void()>& copy) {
        QApplication::clipboard()->clear();
        copy();
        return QApplication::clipboard()->text();
    }
};

// 40 bytes: "MZ", 0x90, a zero, a blank, a Cyrillic word in UTF-8, a zero and letters.
const QByteArray Dump = QByteArray("MZ\x90\x00 \xd0\x94\xd0\xbe\xd0\xbc", 12) + QByteArray(28, 'q');

TEST_F(HexViewWindow, TheMenuSwitchesTheViewOnTheSameBytesAndCopyGivesPairsOrText) {
    const auto w = windowShowing(Dump);
    RegionView* view = w->Memo1;
    view->setFocus();
    // Three bytes selected in the text view go over to the hexadecimal one.
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(chooseView(view, QStringLiteral("Байты")), QStringLiteral("Текст"));
    ASSERT_EQ(view->viewMode(), ViewMode::Hex);
    EXPECT_EQ(view->selectionStart(), 0u);
    EXPECT_EQ(view->selectionEnd(), 3u);
    // A zero byte and a blank are told apart; the copy as text shows the zero as a blank.
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(copied([&] { QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier); }),
              QStringLiteral("4D 5A 90 00 20"));
    EXPECT_EQ(copied([&] { chooseInMenu(view, QStringLiteral("Копировать")); }),
              QStringLiteral("4D 5A 90 00 20"));
    EXPECT_EQ(copied([&] { chooseInMenu(view, QStringLiteral("Копировать как текст")); }),
              QString::fromUtf8("MZ\xd1\x92  "))
        << "Windows-1251 until another encoding is chosen";
    // Back in the text view the same bytes stay selected, and the text view has no copy as text.
    EXPECT_EQ(chooseView(view, QStringLiteral("Текст")), QStringLiteral("Байты"));
    EXPECT_EQ(view->selectionStart(), 0u);
    EXPECT_EQ(view->selectionEnd(), 5u);
    EXPECT_FALSE(chooseInMenu(view, QStringLiteral("Копировать как текст")));
}

// Both views move one caret and selection: each goes on from where the other left it, and the
// text's Down aims for the column the caret stands in after a move in the byte view.
TEST_F(HexViewWindow, EachViewGoesOnFromTheCaretAndSelectionTheOtherLeft) {
    const auto w = windowShowing("abcdefgh\nab\nabcdefgh");
    RegionView* view = w->Memo1;
    view->setFocus();
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(view, Qt::Key_Right);
    }
    QTest::keyClick(view, Qt::Key_Down);
    ASSERT_EQ(view->caretOffset(), 11u) << "the end of the short line";
    chooseView(view, QStringLiteral("Байты"));
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(view->caretOffset(), 10u);
    chooseView(view, QStringLiteral("Текст"));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->caretOffset(), 13u) << "column 1, where the byte view left the caret";
    EXPECT_EQ(view->caretCell(), QPoint(1, 2));

    // A selection begun in one view is extended in the other, from the same anchor.
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    chooseView(view, QStringLiteral("Байты"));
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(copied([&] { QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier); }),
              QStringLiteral("62 63 64"));
    chooseView(view, QStringLiteral("Текст"));
    EXPECT_EQ(copied([&] { QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier); }),
              QStringLiteral("bcd"));
    EXPECT_EQ(view->caretCell(), QPoint(4, 2));
}

TEST_F(HexViewWindow, KeysMoveAndSelectByBytesAndRows) {
    const auto w = windowShowing(Dump);
    RegionView* view = w->Memo1;
    chooseView(view, QStringLiteral("Байты"));
    view->setFocus();
    ASSERT_EQ(view->hexLayout().bytesPerRow(), 16) << "the window's designed size";
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::size_t caret;
        std::size_t selectionStart;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 1, 1},
        {Qt::Key_Down, Qt::NoModifier, 17, 17},
        {Qt::Key_End, Qt::NoModifier, 31, 31},
        {Qt::Key_Home, Qt::ShiftModifier, 16, 16},
        {Qt::Key_End, Qt::ShiftModifier, 32, 31},
        {Qt::Key_Down, Qt::NoModifier, 40, 40},
        {Qt::Key_Up, Qt::ShiftModifier, 24, 24},
        {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {Qt::Key_PageDown, Qt::NoModifier, 40, 40},
        {Qt::Key_Left, Qt::NoModifier, 39, 39},
        {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, 40, 39},
    };
    for (const auto& step : steps) {
        QTest::keyClick(view, step.key, step.modifiers);
        EXPECT_EQ(view->caretOffset(), step.caret) << step.key;
        EXPECT_EQ(view->selectionStart(), step.selectionStart) << step.key;
    }
}

TEST_F(HexViewWindow, ADragInEitherPartSelectsTheBytesItCrossesAndTheSelectionSaves) {
    const auto w = windowShowing(Dump, 2);
    RegionView* view = w->Memo1;
    chooseView(view, QStringLiteral("Байты"));
    const HexLayout& rows = view->hexLayout();
    ASSERT_EQ(rows.rowOffset(0), 2);
    QWidget* port = view->viewport();
    // Over the pairs, from byte 1 to byte 3 of the region: the file's bytes 3 to 5.
    QTest::mousePress(port, Qt::LeftButton, {}, cellPoint(*view, 0, rows.hexColumn(1)));
    QTest::mouseMove(port, cellPoint(*view, 0, rows.hexColumn(3) + 1));
    QTest::mouseRelease(port, Qt::LeftButton, {}, cellPoint(*view, 0, rows.hexColumn(3) + 1));
    EXPECT_EQ(view->selectionStart(), 1u);
    EXPECT_EQ(view->selectionEnd(), 4u);
    EXPECT_EQ(view->selectedText(), QStringLiteral("00 20 D0"));
    // Backwards over the characters, across a row.
    QTest::mousePress(port, Qt::LeftButton, {}, cellPoint(*view, 1, rows.charColumn(2)));
    QTest::mouseMove(port, cellPoint(*view, 0, rows.charColumn(14)));
    QTest::mouseRelease(port, Qt::LeftButton, {}, cellPoint(*view, 0, rows.charColumn(14)));
    EXPECT_EQ(view->selectionStart(), 14u);
    EXPECT_EQ(view->selectionEnd(), 19u);

    const QString target = m_dir.filePath(QStringLiteral("piece.bin"));
    w->SaveDialog1->setRunner([&](const QString&) { return std::optional<QString>(target); });
    ASSERT_TRUE(chooseInMenu(view, QStringLiteral("Сохранить выделенное...")));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), Dump.mid(16, 5));
}

// The status bar's readout follows the byte view's caret and selection as it follows the text
// view's: file offsets, bytes selected, the byte at the caret (a zero byte, not a blank).
TEST_F(HexViewWindow, TheReadoutFollowsTheCaretAndTheSelectionByBytes) {
    const auto w = windowShowing(Dump, 2);
    RegionView* view = w->Memo1;
    chooseView(view, QStringLiteral("Байты"));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(w->CaretPlaceLabel->text(), QStringLiteral("Смещение 3 (0x3) · байт 0x00"));
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(w->CaretPlaceLabel->text(),
              QStringLiteral("Смещение 19 (0x13) · выделено 16 · байт 0x71"));
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w->CaretPlaceLabel->text(), QStringLiteral("Смещение 40 (0x28)"));
    chooseView(view, QStringLiteral("Текст"));
    EXPECT_EQ(w->CaretPlaceLabel->text(), QStringLiteral("Смещение 40 (0x28)"));
}

TEST_F(HexViewWindow, ScreenReadersReadTheRowsAsTheyAreShown) {
    const auto w = windowShowing(Dump);
    RegionView* view = w->Memo1;
    chooseView(view, QStringLiteral("Байты"));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(view)->textInterface();
    ASSERT_NE(text, nullptr);
    // Windows-1251 until another encoding is chosen.
    const QString firstRow = QString::fromUtf8(
        "00000000  4D 5A 90 00 20 D0 94 D0  BE D0 BC 00 71 71 71 71  MZђ. Р”РѕРј.qqqq\n");
    const int line = static_cast<int>(firstRow.size());
    EXPECT_EQ(text->text(0, line).toStdString(), firstRow.toStdString());
    EXPECT_EQ(text->characterCount(), 3 * line);
    EXPECT_EQ(text->text(line, line + 8), QStringLiteral("00000010"));
    // The caret's byte is the character of its first digit, and a reader can move it there.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(text->cursorPosition(), line + view->hexLayout().hexColumn(1));
    text->setCursorPosition(view->hexLayout().charColumn(3));
    EXPECT_EQ(view->caretOffset(), 3u);
}

TEST_F(HexViewWindow, TheChosenViewModeIsKept) {
    {
        const auto w = windowShowing(Dump);
        chooseView(w->Memo1, QStringLiteral("Байты"));
        w->close();
    }
    QSettings stored(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("TForm1/ViewMode")).toString(), QStringLiteral("Hex"));
    const auto again = makeWindow();
    again->show();
    EXPECT_EQ(again->Memo1->viewMode(), ViewMode::Hex);
}

}  // namespace
}  // namespace tarvel
