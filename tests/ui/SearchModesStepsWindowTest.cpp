// The search's steps in the real window: the keys F3, Shift+F3 and Ctrl+F from anywhere in the
// window, the real message boxes, the regular-expression mode refused with its reason and
// searching, the count in the status bar, and a cancel in each direction.
#include "ModalDialog.h"
#include "ProgressDialog.h"
#include "RegionView.h"
#include "SearchModesWindow.h"
#include "SpinEdit.h"
#include "engine/UserMessages.h"
#include "regex/RegexPattern.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace tarvel {
namespace {

using test::qs;
using test::SearchModesWindow;

// Each step moves the region through the offset field, as the button does; next to the end of
// the file the region's size is shortened to the rest of it.
TEST_F(SearchModesWindow, F3AndShiftF3StepFromAnywhereInTheWindow) {
    const auto w = openWindow(0);
    w->SearchEdit->setText(QStringLiteral("needle"));
    w->Memo1->setFocus(Qt::OtherFocusReason);
    // The rows are one walk: from 0 forward to 100, 2000 and 49700, then back to 2000 and 100. At
    // 49700 the size drops to 300, the rest of a 50000-byte file, and it stays 300 on the way
    // back, since a step does not restore it.
    const struct {
        QWidget* focused;
        Qt::KeyboardModifiers modifiers;
        QString offset, size;
    } rows[] = {
        {w->Memo1, Qt::NoModifier, "100", "1000"},
        {w->OffsetEdit->lineEdit(), Qt::NoModifier, "2000", "1000"},
        {w->SearchBtn, Qt::NoModifier, "49700", "300"},
        {w->SizeEdit->lineEdit(), Qt::ShiftModifier, "2000", "300"},
        {w->SearchEdit, Qt::ShiftModifier, "100", "300"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.offset.toStdString());
        row.focused->setFocus(Qt::OtherFocusReason);
        // keyClick delivers the key to the widget it is given, focused or not. Without this
        // assertion the focus check after the key could fail for a reason unrelated to the step.
        ASSERT_TRUE(row.focused->hasFocus());
        QTest::keyClick(row.focused, Qt::Key_F3, row.modifiers);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), row.offset);
        EXPECT_EQ(w->SizeEdit->lineEdit()->text(), row.size);
        // The view must begin exactly at the match, not merely contain it.
        EXPECT_EQ(w->Memo1->bytes().substr(0, 6), "needle");
        EXPECT_TRUE(row.focused->hasFocus()) << "the focus stays where it was";
    }
    // No match lies before 100, and the search does not wrap round to 49700: it reports and leaves
    // the offset alone.
    QTest::keyClick(w->Memo1, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(messages, QStringList{qs(messages::TextNotFound)});
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("100"));
}

TEST_F(SearchModesWindow, CtrlFPutsTheFocusInTheSearchFieldWithItsTextSelected) {
    const auto w = openWindow();
    w->SearchEdit->setText(QStringLiteral("needle"));
    // The casts give the list a single element type, which the loop needs to deduce it. The search
    // field is among the starting points, so the shortcut must select the text even when the focus
    // is already there.
    for (QWidget* from :
         {static_cast<QWidget*>(w->Memo1), static_cast<QWidget*>(w->OffsetEdit->lineEdit()),
          static_cast<QWidget*>(w->SearchEdit)}) {
        from->setFocus(Qt::OtherFocusReason);
        // Clearing the selection first ensures that what is selected afterwards is the work of
        // this key press, not of the round before.
        w->SearchEdit->deselect();
        QTest::keyClick(from, Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(w->SearchEdit->hasFocus());
        EXPECT_EQ(w->SearchEdit->selectedText(), QStringLiteral("needle"));
    }
    QTest::keyClicks(w->SearchEdit, QStringLiteral("pin"));
    EXPECT_EQ(w->SearchEdit->text(), QStringLiteral("pin")) << "typing replaces the text";
}

// The boxes are the program's own, shown and answered as the user sees them.
TEST_F(SearchModesWindow, RefusalsAndFailuresShowTheirBoxes) {
    // With true as the second argument the refusals come up as real QMessageBox windows, to be
    // answered here, instead of being read from the messages list.
    const auto w = openWindow(0, true);
    // In hex mode half a byte and letters outside the hex digits are both invalid, while a lone
    // space counts as no text at all. The last row is a valid search that fails: backwards from
    // offset 0 there is nothing to find.
    const struct {
        const char* item;
        const char* text;
        Qt::KeyboardModifiers keys;
        const std::string& message;
    } rows[] = {
        {"Искать байты (hex)", "6e 6", Qt::NoModifier, messages::InvalidHexText},
        {"Искать байты (hex)", "needle", Qt::ShiftModifier, messages::InvalidHexText},
        {"Искать байты (hex)", " ", Qt::NoModifier, messages::EnterSearchText},
        {"Искать текст", "", Qt::NoModifier, messages::EnterSearchText},
        {"Искать текст", "needle", Qt::ShiftModifier, messages::TextNotFound},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        chooseInMenu(*w, row.item);
        w->SearchEdit->setText(QString::fromUtf8(row.text));
        QString shown;
        // The answer is arranged before the key press because a modal box holds up the call that
        // opens it; arranged afterwards, it would never be reached. The text is copied out while
        // the box still exists.
        answerModalDialog<QMessageBox>([&](QMessageBox& box) {
            shown = box.text();
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        });
        QTest::keyClick(w->Memo1, Qt::Key_F3, row.keys);
        EXPECT_EQ(shown, qs(row.message));
        EXPECT_EQ(regionOffset(*w), 0);
    }
}

// The box is answered as the user answers it; the reason shows in the status bar while it asks,
// and stays once it has gone, with the region, the fields and the view as they were.
TEST_F(SearchModesWindow, ABadExpressionIsRefusedByItsBoxWithTheReasonInTheStatusBar) {
    const auto w = openWindow(2000, true);
    chooseInMenu(*w, "Искать регулярное выражение");
    w->SearchEdit->setText(QStringLiteral("needle("));
    // The expected reason comes from the compiler itself, given the same expression and the view's
    // encoding, so the test does not depend on the wording of the error.
    const QString reason =
        QString::fromStdString(compileRegex(U"needle(", w->Memo1->encoding(), true).error);
    // An empty reason would let the status checks below pass with nothing shown.
    ASSERT_FALSE(reason.isEmpty());
    // All four ways to start a search are tried, as each must refuse the expression before it
    // moves or counts anything.
    const struct {
        const char* what;
        std::function<void()> start;
    } steps[] = {
        {"the button", [&] { QTest::mouseClick(w->SearchBtn, Qt::LeftButton); }},
        {"F3", [&] { QTest::keyClick(w->OffsetEdit->lineEdit(), Qt::Key_F3); }},
        {"Shift+F3", [&] { QTest::keyClick(w->Memo1, Qt::Key_F3, Qt::ShiftModifier); }},
        {"count", [&] { chooseInMenu(*w, "Подсчитать вхождения"); }},
    };
    // A string of its own keeps the bytes as they were before the steps, whatever the view holds
    // later.
    const std::string view(w->Memo1->bytes());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QString shown;
        QString statusWhileAsked;
        answerModalDialog<QMessageBox>([&](QMessageBox& box) {
            shown = box.text();
            // Read inside the handler, this is the status while the box is still open; the check
            // after the step covers the time once it has closed.
            statusWhileAsked = status(*w);
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        });
        step.start();
        // Offscreen, no window manager hands the activation back once the box has gone.
        QApplication::setActiveWindow(w.get());
        EXPECT_EQ(shown, qs(messages::InvalidRegex));
        EXPECT_EQ(statusWhileAsked, reason);
        EXPECT_EQ(status(*w), reason);
        EXPECT_EQ(regionOffset(*w), 2000);
        EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("2000"));
        EXPECT_EQ(w->SizeEdit->lineEdit()->text(), QStringLiteral("1000"));
        EXPECT_EQ(w->Memo1->bytes(), view);
    }
    // Put right, the expression finds, and the reason goes as the region moves.
    w->SearchEdit->setText(QStringLiteral("needle()"));
    QTest::keyClick(w->Memo1, Qt::Key_F3);
    EXPECT_EQ(regionOffset(*w), 49'700);
    EXPECT_EQ(status(*w), QString());
}

TEST_F(SearchModesWindow, ARegularExpressionFindsWithTheButtonAndTheKeys) {
    const auto w = openWindow(0);
    chooseInMenu(*w, "Искать регулярное выражение");
    w->SearchEdit->setText(QStringLiteral("ne+dle|xyzzy"));
    // The button pressed again stays at 100, where F3 goes on to 2000: only the keys step past the
    // match the region stands on. The rows run in order, each from the offset the last one left.
    const struct {
        const char* what;
        std::function<void()> step;
        QString offset, size;
    } rows[] = {
        {"the button", [&] { QTest::mouseClick(w->SearchBtn, Qt::LeftButton); }, "100", "1000"},
        {"the button again", [&] { QTest::mouseClick(w->SearchBtn, Qt::LeftButton); }, "100",
         "1000"},
        {"F3", [&] { QTest::keyClick(w->Memo1, Qt::Key_F3); }, "2000", "1000"},
        {"F3 near the end", [&] { QTest::keyClick(w->SearchEdit, Qt::Key_F3); }, "49700", "300"},
        {"Shift+F3", [&] { QTest::keyClick(w->Memo1, Qt::Key_F3, Qt::ShiftModifier); }, "2000",
         "300"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        row.step();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), row.offset);
        EXPECT_EQ(w->SizeEdit->lineEdit()->text(), row.size);
        EXPECT_EQ(w->Memo1->bytes().substr(0, 6), "needle");
    }
    // Case matters until the menu's flag says otherwise.
    w->SearchEdit->setText(QStringLiteral("NE{2}DLE"));
    QTest::keyClick(w->Memo1, Qt::Key_F3);
    EXPECT_EQ(messages, QStringList{qs(messages::TextNotFound)});
    chooseInMenu(*w, "Учитывать регистр");
    QTest::keyClick(w->Memo1, Qt::Key_F3);
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("49700"));
    // Still the single message from the failed search; the second one succeeded in silence.
    EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
}

TEST_F(SearchModesWindow, TheCountShowsInTheStatusBarUntilTheOffsetChanges) {
    // The region starts on the second of the three matches, so the count can also give its place
    // among them.
    const auto w = openWindow(2000);
    w->SearchEdit->setText(QStringLiteral("needle"));
    chooseInMenu(*w, "Подсчитать вхождения");
    EXPECT_EQ(status(*w), QStringLiteral("Вхождение 2 из 3"));
    // Up adds 1000, taking the offset from 2000 to 3000, where no match begins. The old count
    // goes, and the next one gives only the total.
    QTest::keyClick(w->OffsetEdit->lineEdit(), Qt::Key_Up);
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("3000"));
    EXPECT_EQ(status(*w), QString());

    chooseInMenu(*w, "Подсчитать вхождения");
    EXPECT_EQ(status(*w), QStringLiteral("Вхождений: 3"));
    // F3 moves the region from 3000 to the match at 49700, and that change of offset clears the
    // count as the arrow key did.
    QTest::keyClick(w->Memo1, Qt::Key_F3);
    EXPECT_EQ(status(*w), QString());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(SearchModesWindow, ACancelInEachDirectionChangesNothingAndSaysNothing) {
    const auto w = openWindow(2000, false, true);
    w->SearchEdit->setText(QStringLiteral("needle"));
    // Empty braces leave the options at their defaults. The other rows set mode and flag directly,
    // so the menu is used only where it starts the count.
    const struct {
        const char* what;
        SearchOptions options;
        std::function<void()> start;
    } steps[] = {
        {"F3", {}, [&] { QTest::keyClick(w->Memo1, Qt::Key_F3); }},
        {"Shift+F3", {}, [&] { QTest::keyClick(w->Memo1, Qt::Key_F3, Qt::ShiftModifier); }},
        {"count", {}, [&] { chooseInMenu(*w, "Подсчитать вхождения"); }},
        {"either case, the button",
         {SearchMode::Text, false},
         [&] { QTest::mouseClick(w->SearchBtn, Qt::LeftButton); }},
        {"regex, F3", {SearchMode::Regex, true}, [&] { QTest::keyClick(w->Memo1, Qt::Key_F3); }},
        {"regex, Shift+F3",
         {SearchMode::Regex, true},
         [&] { QTest::keyClick(w->Memo1, Qt::Key_F3, Qt::ShiftModifier); }},
        {"regex, count",
         {SearchMode::Regex, false},
         [&] { chooseInMenu(*w, "Подсчитать вхождения"); }},
        {"regex, the button",
         {SearchMode::Regex, true},
         [&] { QTest::mouseClick(w->SearchBtn, Qt::LeftButton); }},
    };
    // No match begins at 2001, so a button or key search that ran to its end would show as a
    // changed offset. At 2000 the button could land where the region already stood, and a lost
    // cancel would go unnoticed.
    w->engine().offsetEdit().setValue(2001);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        w->engine().setSearchOptions(step.options);
        // The offset and view are taken anew in each round, just before the search starts, so a
        // step is compared only with its own beginning.
        const QString offset = w->OffsetEdit->lineEdit()->text();
        const std::string view(w->Memo1->bytes());
        EXPECT_TRUE(gatedSearch(*w, step.start, [](ProgressDialog& dialog) {
            test::cancelFromProgressWindow(dialog, "Esc");
        }));
        // The main window is the active one again, for the next step's keys.
        QApplication::setActiveWindow(w.get());
        EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), offset);
        EXPECT_EQ(w->Memo1->bytes(), view);
        // An empty status matters most to the counts, which move nothing: a total shown here would
        // mean the cancelled count had still reported.
        EXPECT_EQ(status(*w), QString());
        // A cancelled search must not be taken for one that found nothing, which would add the
        // not-found message.
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        // The search must have ended by now, or the next round would start with one still running.
        EXPECT_FALSE(w->engine().searchRunning());
    }
}

}  // namespace
}  // namespace tarvel
