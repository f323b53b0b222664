/*
 * Loads raw bytes into a hosted view, drives it with synthetic keys and mouse events, and reads
 * the result back as caret cells, selected text, clipboard text, scroll bar values, drawn pixels
 * and accessibility data. The tests share the fixture's view, so the encoding, width, caret and
 * selection set by one step carry into the next within a test. Caret cells are (column, row) pairs
 * that count wrapped rows, not lines of the text. The pixel tests take an image without the caret,
 * cut it into cells by font metrics and look for pixels that differ from the background.
 */
#include "HostedView.h"
#include "RegionView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tarvel {
namespace {

// Helpers over the fixture's view. cells() and rowHeight() compute the grid from the font alone,
// independently of the view, so they hold only while the view draws with the same left margin,
// cell width and row pitch.
class RegionViewTest : public test::HostedView {
protected:
    // Narrows the view until a row holds exactly `columns` cells.
    void setColumns(int columns) {
        // Tries one pixel more at a time and stops at the narrowest width that fits. FAIL leaves
        // only this helper, so the test that called it runs on with the last width tried.
        for (int width = 30; width < 2000; ++width) {
            m_view->resize(width, 465);
            if (m_view->columnCount() == columns) {
                return;
            }
        }
        FAIL() << "no width gives " << columns << " columns";
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(m_view, k, modifiers);
    }

    QString copiedAll() {
        // Emptied first, so that a copy that puts nothing on the clipboard reads as empty and not
        // as the text of the previous case. The whole text stays selected afterwards.
        QApplication::clipboard()->clear();
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_C, Qt::ControlModifier);
        return QApplication::clipboard()->text();
    }

    int rowHeight() const { return QFontMetrics(m_view->font()).lineSpacing(); }

    // The view as drawn, without the caret.
    QImage drawn() {
        // The caret would count as ink, so focus goes before the grab.
        m_view->clearFocus();
        return m_view->viewport()->grab().toImage();
    }

    // The cells [column, column + count) of row `row`, in the viewport's pixels.
    QRect cells(int column, int count, int row = 0) const {
        // The text starts 2 pixels from the left edge and a cell is as wide as a '0', which may be
        // a fraction of a pixel. Rounding the left edge up and the right edge down keeps out
        // pixels shared with a neighbour: with a width of 7.5, column 1 spans 9.5 to 17 and gives
        // the pixels 10 to 16.
        const qreal width = QFontMetricsF(m_view->font()).horizontalAdvance(QLatin1Char('0'));
        const int left = static_cast<int>(std::ceil(2 + column * width));
        const int right = static_cast<int>(std::floor(2 + (column + count) * width));
        return QRect(left, row * rowHeight(), right - left, rowHeight());
    }

    // The smallest rectangle that holds every pixel of `area` that is not the background.
    QRect inkIn(const QImage& image, const QRect& area) const {
        // The Inactive group fits an image taken after the view lost focus. Were this colour not
        // the one drawn, blank areas would count as ink. `area` must lie inside the image.
        const QRgb background = m_view->palette().color(QPalette::Inactive, QPalette::Base).rgb();
        QRect ink;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixel(x, y) != background) {
                    // Uniting with a null rectangle gives the other one, so the first pixel found
                    // starts the result. With no ink it stays null, which callers test with
                    // isValid().
                    ink |= QRect(x, y, 1, 1);
                }
            }
        }
        return ink;
    }
};

TEST_F(RegionViewTest, BreaksLinesAtLfCrAndCrLf) {
    struct Case {
        std::string text;
        int rows;
        const char* copied;
    };
    // A break at the end opens one more, empty row. CR LF is one break but LF CR is two, and in
    // "\r\r\n" the first CR stands alone. A copy turns each kind of break into a single "\n".
    const Case cases[] = {
        {"", 1, ""},
        {"abc", 1, "abc"},
        {"a\nb", 2, "a\nb"},
        {"a\rb", 2, "a\nb"},
        {"a\r\nb", 2, "a\nb"},
        {"a\n\rb", 3, "a\n\nb"},
        {"a\r\r\nb", 3, "a\n\nb"},
        {"a\r\n", 2, "a\n"},
        {"\n\n", 3, "\n\n"},
        {"\r\n\r\n\r", 4, "\n\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        m_view->setBytes(c.text);
        EXPECT_EQ(m_view->rowCount(), c.rows);
        EXPECT_EQ(copiedAll(), QString::fromLatin1(c.copied));
    }
}

TEST_F(RegionViewTest, CaretStepsOverCrLfAsOneBreak) {
    const std::string text = "ab\r\ncd";
    m_view->setBytes(text);
    key(Qt::Key_End);
    EXPECT_EQ(m_view->caretCell(), QPoint(2, 0));
    // One step passes both bytes of the break; the step back with Shift selects them as one "\n".
    key(Qt::Key_Right);
    EXPECT_EQ(m_view->caretCell(), QPoint(0, 1));
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(m_view->caretCell(), QPoint(2, 0));
    EXPECT_EQ(m_view->selectedText(), QStringLiteral("\n"));
}

TEST_F(RegionViewTest, WrapsLongLinesAtTheViewWidth) {
    setColumns(10);
    const std::string ten(10, 'x');
    const std::string text = ten + "\n" + ten + "y\n" + ten + ten + "z";
    m_view->setBytes(text);
    // Ten characters fill a row exactly and open no empty row after it; eleven take two rows and
    // twenty-one take three.
    EXPECT_EQ(m_view->rowCount(), 1 + 2 + 3);

    key(Qt::Key_Down);
    key(Qt::Key_End);
    // End of a wrapped row leaves the caret at that row's end, not at the next row's start.
    EXPECT_EQ(m_view->caretCell(), QPoint(10, 1));
    // The row below holds only "y", so the caret coming from column 10 stops at that row's end,
    // column 1.
    key(Qt::Key_Down);
    EXPECT_EQ(m_view->caretCell(), QPoint(1, 2));
    key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(m_view->selectedText(), QStringLiteral("y"));
}

TEST_F(RegionViewTest, TabsGoToStopsOfEight) {
    // In the first line the tab runs from column 1 to 8, so "b" ends at 9. In the second, two tabs
    // reach 16 and "c" ends at 17. In the third, the tab already starts on a stop and takes eight
    // full cells, from 8 to 16.
    const std::string text = "a\tb\n\t\tc\n12345678\tx";
    m_view->setBytes(text);
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(m_view->caretCell(), QPoint(8, 0));
    key(Qt::Key_End);
    EXPECT_EQ(m_view->caretCell(), QPoint(9, 0));
    key(Qt::Key_Down);
    key(Qt::Key_End);
    EXPECT_EQ(m_view->caretCell(), QPoint(17, 1));
    key(Qt::Key_Down);
    key(Qt::Key_End);
    EXPECT_EQ(m_view->caretCell(), QPoint(17, 2));
}

// A long wrapped line with tabs lays out like the same line with each tab spelled as blanks to
// its stop (with a row width that is a multiple of 8, no tab is cut at a row's end).
TEST_F(RegionViewTest, LongTabbedLineWrapsLikeItsBlanks) {
    setColumns(16);
    std::string tabbed;
    // Each round takes 24 cells: "ab" and a tab reach 8, nine letters reach 17 and the tab goes on
    // to 24. The 500 rounds make 12000 cells, which is 750 full rows of 16.
    for (int i = 0; i < 500; ++i) {
        tabbed += "ab\tcdefghijk\t";
    }
    std::string blanks;
    for (const char c : tabbed) {
        // At 2 blanks so far a tab adds 6, at 17 it adds 7, and on a stop it adds 8, never 0.
        blanks.append(c == '\t' ? 8 - blanks.size() % 8 : 1, c == '\t' ? ' ' : c);
    }
    const int rows = static_cast<int>((blanks.size() + 15) / 16);
    ASSERT_GT(rows, 600);

    for (const std::string* text : {&blanks, &tabbed}) {
        SCOPED_TRACE(text == &tabbed ? "tabs" : "blanks");
        m_view->setBytes(*text);
        EXPECT_EQ(m_view->rowCount(), rows);
        key(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(m_view->caretCell(), QPoint(16, rows - 1));
        // From the last row, rows - 1, 300 steps up end on row rows - 301, far from both ends of
        // the text. The two spellings must agree there as well as at the end.
        for (int i = 0; i < 300; ++i) {
            key(Qt::Key_Up);
        }
        key(Qt::Key_Home);
        EXPECT_EQ(m_view->caretCell(), QPoint(0, rows - 301));
        key(Qt::Key_End, Qt::ShiftModifier);
        EXPECT_EQ(m_view->caretCell(), QPoint(16, rows - 301));
    }
}

TEST_F(RegionViewTest, CopiesWindows1251AsCyrillic) {
    // "Привет, мир" in Windows-1251, a CRLF, and a control byte kept as it is.
    const std::string text = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n\x01";
    // No encoding is set here, so the test relies on the one the view comes with.
    m_view->setBytes(text);
    EXPECT_EQ(copiedAll(), QStringLiteral(u"Привет, мир\n\u0001"));

    // copiedAll() left everything selected; going to the start drops that before a new selection
    // grows from there.
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m_view->selectedText(), QStringLiteral(u"При"));
    key(Qt::Key_Right);
    EXPECT_EQ(m_view->selectedText(), QString());
}

TEST_F(RegionViewTest, MouseDragSelects) {
    const std::string text = "hello\nworld";
    m_view->setBytes(text);
    QWidget* area = m_view->viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(1, 1));
    // One pixel into the second row is still before its first character, so the selection takes
    // the first line with its break and nothing of "world".
    QTest::mouseMove(area, QPoint(1, rowHeight() + 1));
    EXPECT_EQ(m_view->selectedText(), QStringLiteral("hello\n"));
    // A point far to the right of the text counts as the end of its row, column 5.
    QTest::mouseMove(area, QPoint(area->width() - 1, rowHeight() + 1));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() - 1, rowHeight() + 1));
    EXPECT_EQ(m_view->selectedText(), QStringLiteral("hello\nworld"));
    EXPECT_EQ(m_view->caretCell(), QPoint(5, 1));
}

TEST_F(RegionViewTest, PagesAndDocumentEndsKeepTheCaretInView) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    m_view->setBytes(text);
    QScrollBar* bar = m_view->verticalScrollBar();
    const int page = bar->pageStep();
    ASSERT_GT(page, 5);

    key(Qt::Key_PageDown);
    EXPECT_EQ(m_view->caretCell().y(), page);
    // Together these two say that the caret's row lies in the page shown, from bar->value() up to
    // but not including bar->value() + page. The second also fails if the view did not scroll at
    // all.
    EXPECT_LE(bar->value(), page);
    EXPECT_GT(bar->value() + page, page);
    key(Qt::Key_End, Qt::ControlModifier);
    // The last line ends in a break, so row 1000 exists and is empty.
    EXPECT_EQ(m_view->caretCell(), QPoint(0, 1000));
    EXPECT_EQ(bar->value(), bar->maximum());
    key(Qt::Key_PageUp);
    EXPECT_EQ(m_view->caretCell().y(), 1000 - page);
    key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(m_view->caretCell(), QPoint(0, 0));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(RegionViewTest, NewTextStartsAtTop) {
    std::string text;
    for (int i = 0; i < 1000; ++i) {
        text += "row " + std::to_string(i) + "\n";
    }
    m_view->setBytes(text);
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_Up, Qt::ShiftModifier);
    const int scrolled = m_view->verticalScrollBar()->value();
    // Without a scrolled view, finding the bar at 0 later would prove nothing.
    ASSERT_GT(scrolled, 0);

    EXPECT_EQ(m_view->caretCell(), QPoint(0, 999));
    EXPECT_EQ(m_view->selectedText(), QStringLiteral("row 999\n"));

    // The same buffer, changed in place, is new text.
    text[text.size() - 2] = '8';
    // The text keeps its length and differs in one character, so neither a size nor a buffer
    // address could tell the view that it is new.
    m_view->setBytes(text);
    EXPECT_EQ(m_view->verticalScrollBar()->value(), 0);
    EXPECT_EQ(m_view->caretCell(), QPoint(0, 0));
    EXPECT_EQ(m_view->selectedText(), QString());
}

TEST_F(RegionViewTest, TabLeavesTheViewForTheNextControl) {
    // Qt's tab order follows creation, so this field comes after the view. The host owns it.
    auto* next = new QLineEdit(&m_host);
    next->setGeometry(700, 10, 100, 20);
    next->show();
    m_host.activateWindow();
    // hasFocus() is true only in the active window, so the focus checks need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    EXPECT_EQ(m_view->focusPolicy(), Qt::StrongFocus);
    m_view->setFocus();
    ASSERT_TRUE(m_view->hasFocus());
    m_view->setBytes("a\tb");
    key(Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
}

TEST_F(RegionViewTest, ShowsTenMillionBytesWithoutALineBreak) {
    std::string text(10'000'000, 'x');
    text[5'000'000] = '\xC6';
    m_view->setBytes(text);
    const int columns = m_view->columnCount();
    // Rounded up, since a partly filled last row counts: 90 columns would give 111112 rows.
    EXPECT_EQ(m_view->rowCount(), (10'000'000 + columns - 1) / columns);

    key(Qt::Key_End, Qt::ControlModifier);
    const QImage bottom = m_view->grab().toImage();
    const QRgb background = m_view->palette().color(QPalette::Base).rgb();
    bool drawn = false;
    for (int y = 0; y < bottom.height() && !drawn; ++y) {
        // Only the left half is searched, which leaves out a scroll bar at the right.
        for (int x = 0; x < bottom.width() / 2 && !drawn; ++x) {
            drawn = bottom.pixel(x, y) != background;
        }
    }
    EXPECT_TRUE(drawn);
    EXPECT_EQ(copiedAll().size(), 10'000'000);
}

TEST_F(RegionViewTest, FinishedSelectionsGoToThePrimarySelection) {
    QStringList published;
    m_view->setSelectionSink([&](const QString& text) { published << text; });
    m_view->setBytes("hello world\nnext");
    QWidget* area = m_view->viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseMove(area, QPoint(1, rowHeight() + 1));
    EXPECT_TRUE(published.isEmpty()) << "only a finished drag is published";
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(1, rowHeight() + 1));
    // A plain step publishes nothing. It moves the caret from the start of "next" to behind the
    // "n", which is why the next selection is "e".
    key(Qt::Key_Right);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(published,
              (QStringList{QStringLiteral("hello world\n"), QStringLiteral("e"),
                           QStringLiteral("hello world\nnext"), QStringLiteral("hello")}));
}

TEST_F(RegionViewTest, ACombiningMarkSharesTheCellOfItsCharacter) {
    m_view->setEncoding(TextEncoding::Utf8);
    m_view->setBytes("\xD0\xB7\xD0\xB0\xCC\x81\xD0\xBC\xD0\xBE\xD0\xBA");  // за́мок
    key(Qt::Key_End);
    // Twelve bytes make six code points but five cells, as the accent takes no cell of its own.
    EXPECT_EQ(m_view->caretCell(), QPoint(5, 0));
    // The caret steps over the letter and its accent at once; a copy takes both.
    key(Qt::Key_Home);
    key(Qt::Key_Right);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m_view->caretCell(), QPoint(2, 0));
    EXPECT_EQ(m_view->selectedText(), QStringLiteral(u"\u0430\u0301"));
    // Also drops the selection, whose highlight would count as ink in the image below.
    key(Qt::Key_Home);

    // Five letters in five cells, the accent above the second one and nowhere else.
    const QImage image = drawn();
    const QFontMetrics metrics(m_view->font());
    // The strip ends one pixel above the top of the lowercase letters: with an ascent of 12 and an
    // x-height of 7 it is the pixel rows 0 to 3, and letters start at 5.
    const int aboveLetters = metrics.ascent() - metrics.xHeight() - 1;
    for (int column = 0; column < 5; ++column) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(inkIn(image, cells(column, 1)).isValid());
        const QRect above = cells(column, 1).intersected(QRect(0, 0, image.width(), aboveLetters));
        EXPECT_EQ(inkIn(image, above).isValid(), column == 1);
    }
    EXPECT_FALSE(inkIn(image, cells(5, 4)).isValid());
}

TEST_F(RegionViewTest, TheReplacementCharacterSitsOnTheBaseline) {
    m_view->setEncoding(TextEncoding::Utf8);
    // On the second row, where a glyph taller than the font's ascent is not cut off at the top.
    m_view->setBytes("\nx\xFF");
    const QImage image = drawn();
    const int baseline = rowHeight() + QFontMetrics(m_view->font()).ascent();
    // The x of the view's own font stands on the baseline.
    ASSERT_EQ(inkIn(image, cells(0, 1, 1)).bottom(), baseline - 1);

    // The replacement glyph, likely from a fallback font, where that font puts it on the baseline.
    QTextLayout layout(QStringLiteral(u"\uFFFD"), m_view->font());
    // Laying the character out with the view's font shows which font Qt falls back to and the
    // glyph it picks there. The checks for one run and one glyph ensure that the outline measured
    // is the whole character.
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = line.glyphRuns();
    ASSERT_EQ(runs.size(), 1);
    ASSERT_EQ(runs[0].glyphIndexes().size(), 1);
    const QRectF outline = runs[0].rawFont().boundingRect(runs[0].glyphIndexes()[0]);
    // Four cells wide, and a row taller above and below, so that a glyph that is too wide or
    // misplaced is measured whole. The rows around it are blank.
    const QRect ink = inkIn(image, cells(1, 4, 1).adjusted(0, -rowHeight(), 0, rowHeight()));
    ASSERT_TRUE(ink.isValid());
    // The outline is relative to the baseline, with y growing downwards. bottom() is the last
    // inked pixel, so its lower edge is one more: with the baseline at 30 and an outline bottom of
    // 2.3, a last pixel of 31 is 0.3 off and passes, while 33 is 1.7 off and fails.
    EXPECT_NEAR(ink.bottom() + 1, baseline + outline.bottom(), 0.75)
        << "drawn from " << runs[0].rawFont().familyName().toStdString();
    EXPECT_NEAR(ink.top(), baseline + outline.top(), 0.75);
}

TEST_F(RegionViewTest, ScreenReadersGetTextCaretAndSelection) {
    m_view->setEncoding(TextEncoding::Utf8);
    // The literal is split because the "a" would otherwise be read as another hex digit of \x96.
    m_view->setBytes(
        "\xD0\x96"
        "a\r\nb");
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(m_view);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::EditableText);
    EXPECT_TRUE(view->state().readOnly);
    QAccessibleTextInterface* text = view->textInterface();
    ASSERT_NE(text, nullptr);
    // A character of two bytes and a CRLF are one character each.
    EXPECT_EQ(text->characterCount(), 4);
    EXPECT_EQ(text->text(0, 4), QStringLiteral(u"Жa\nb"));
    // The end offset is exclusive, and the break reads as "\n" although the bytes hold CR LF.
    EXPECT_EQ(text->text(1, 3), QStringLiteral(u"a\n"));

    key(Qt::Key_Right);
    key(Qt::Key_Right);
    EXPECT_EQ(text->cursorPosition(), 2);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(text->selectionCount(), 1);
    // Starting at -1 shows a call that leaves the two untouched.
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(2, 3));

    // Offsets count characters, so 3 is the "b" behind the break. Moving the cursor this way also
    // drops the selection.
    text->setCursorPosition(3);
    EXPECT_EQ(m_view->caretCell(), QPoint(0, 1));
    EXPECT_EQ(text->selectionCount(), 0);
    text->setSelection(0, 0, 2);
    EXPECT_EQ(m_view->selectedText(), QStringLiteral(u"Жa"));
    const QRect second = text->characterRect(1);
    // A round trip: the centre of a character's rectangle must lead back to the same offset,
    // whatever the window's place on the screen.
    EXPECT_EQ(text->offsetAtPoint(second.center()), 1);
}

}  // namespace
}  // namespace tarvel
