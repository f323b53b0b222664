// The search's modes and steps in the real window: the search field's context menu, the keys F3,
// Shift+F3 and Ctrl+F from anywhere in the window, the real message boxes, the count in the status
// bar, the mode in the status bar's own part, the stored values, and a cancel in each direction;
// the regular-expression mode chosen, refused with its reason, searching and cancelled.
#include "ContextMenu.h"
#include "GatedSearchWindow.h"
#include "ModalDialog.h"
#include "ProgressDialog.h"
#include "RegionView.h"
#include "SpinEdit.h"
#include "engine/UserMessages.h"
#include "regex/RegexPattern.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <memory>

namespace tarvel {
namespace {

// Drives a real TForm1 by keys, clicks and the search field's menu, then compares the engine's
// state, the fields, the status bar and the stored settings with expected values. The usual path
// is openWindow on a file with three needles, chooseInMenu for the mode, a key or button for the
// search, then the assertions. Menu items are copied into MenuItem values, so they can be compared
// after the menu has closed. Some tables depend on their order: the stepping rows and the settings
// rows start from what the row before left behind.
QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// What the search field's menu shows of one item: its text, its key, whether it is checked and
// whether it can be chosen ("-" is a separator).
struct MenuItem {
    // The defaults describe a plain command, so {"Найти далее", "F3"} is an enabled item that
    // cannot be checked and {"-"} is a whole separator. A key given as "" matches an action
    // without a shortcut, as Qt compares null and empty strings as equal.
    MenuItem(QString text_, QString keys_ = {}, bool checkable_ = false, bool checked_ = false,
             bool enabled_ = true)
        : text(std::move(text_)),
          keys(std::move(keys_)),
          checkable(checkable_),
          checked(checked_),
          enabled(enabled_) {}
    QString text;
    QString keys;
    // A mode that is off is checkable but not checked, while a command such as "Найти далее" is
    // neither; keeping both flags tells the two apart.
    bool checkable, checked, enabled;
    // All five fields take part, so a wrong key or enabled state fails a test just as a wrong text
    // does. Comparing two QList<MenuItem> relies on this operator.
    bool operator==(const MenuItem&) const = default;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in MenuItem's
// namespace. The case flag in hex mode prints as "Учитывать регистр [] (x) disabled".
void PrintTo(const MenuItem& item, std::ostream* out) {
    *out << item.text.toStdString() << " [" << item.keys.toStdString() << "]"
         << (item.checkable ? (item.checked ? " (x)" : " ( )") : "")
         << (item.enabled ? "" : " disabled");
}

// Copies what is compared out of the action, so the result stays valid after the menu and its
// actions are gone.
MenuItem itemOf(const QAction* action) {
    // Separators are reduced to "-" before their other properties are read, so Qt's separators and
    // the search's own compare alike.
    if (action->isSeparator()) {
        return {QStringLiteral("-")};
    }
    return {action->text(), action->shortcut().toString(), action->isCheckable(),
            action->isChecked(), action->isEnabled()};
}

// The helpers are static and take the window as an argument because each test owns its window, and
// the settings test opens several in turn.
class SearchModesWindow : public test::GatedSearchWindow {
protected:
    void SetUp() override {
        // GoogleTest calls only the overriding SetUp, so the base's preparation runs because it is
        // called here, ahead of the use of writeFile.
        GatedSearchWindow::SetUp();
        QByteArray bytes = letters(50'000);
        // Each replacement is as long as what it replaces, so the file stays at 50,000 bytes and
        // the offsets hold. The last needle is 300 bytes from the end, less than the region's
        // 1000, which gives the tests a shortened region.
        for (const int at : {100, 2000, 49'700}) {
            bytes.replace(at, 6, "needle");
        }
        m_path = writeFile(QStringLiteral("source"), bytes);
    }

    // A window showing the file of needles from `offset`; its message boxes are recorded unless
    // `realBoxes`, and its searches read through the gate. A search shows its progress window
    // at once when `progressAtOnce`.
    std::unique_ptr<TForm1> openWindow(std::int64_t offset = 0, bool realBoxes = false,
                                       bool progressAtOnce = false) {
        // The two flags go in the opposite order to openWindow's own parameters. Both are bool, so
        // the compiler would not notice a swap.
        auto w = makeGatedWindow(progressAtOnce, realBoxes);
        QApplication::setActiveWindow(w.get());
        // Keyboard focus needs an active window, so the activation is waited for before any test
        // sends keys. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->engine().fileName().userEdit(QFile::encodeName(m_path).toStdString());
        w->engine().offsetEdit().setValue(offset);
        return w;
    }

    // Opens the search field's context menu as the menu key does, and runs `inMenu` with it
    // open; the menu is closed after unless `inMenu` chose an item.
    static void withSearchMenu(TForm1& w, const std::function<void(QMenu&)>& inMenu) {
        test::withContextMenu(w.SearchEdit, &w, inMenu, QContextMenuEvent::Keyboard, QPoint(5, 5));
    }

    // Gives the first action whose text is exactly `text`, read as UTF-8. When there is none it
    // records a failure and returns null without ending the test, so callers must cope with null.
    static QAction* itemNamed(QMenu& menu, const char* text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == QString::fromUtf8(text)) {
                return action;
            }
        }
        ADD_FAILURE() << "no item " << text;
        return nullptr;
    }

    // Chooses an item of the search field's menu as the keyboard does: it is highlighted and
    // Enter pressed, which closes the menu and then triggers it.
    static void chooseInMenu(TForm1& w, const char* text) {
        withSearchMenu(w, [&](QMenu& menu) {
            QAction* item = itemNamed(menu, text);
            if (item != nullptr) {
                // Return acts on the highlighted item, so the item has to be made active before
                // the key is sent.
                menu.setActiveAction(item);
                QTest::keyClick(&menu, Qt::Key_Return);
            }
        });
    }

    // The menu's items after Qt's own ones (from the separator before the search's).
    static QList<MenuItem> searchItems(TForm1& w) {
        QList<MenuItem> items;
        withSearchMenu(w, [&](QMenu& menu) {
            const QList<QAction*> actions = menu.actions();
            // One step back from the first mode is the separator, so in the result index 0 is the
            // separator, 1 to 3 are the modes and 4 is the case flag. If the item is missing,
            // indexOf gives -1 and `first` is -2; the loop raises that to 0 and lists the whole
            // menu.
            const qsizetype first = actions.indexOf(itemNamed(menu, "Искать текст")) - 1;
            for (qsizetype i = std::max<qsizetype>(first, 0); i < actions.size(); ++i) {
                items << itemOf(actions[i]);
            }
        });
        return items;
    }

    static std::int64_t regionOffset(TForm1& w) { return w.engine().state().RegionOffset; }
    // currentMessage() gives only the temporary message; the mode is shown by SearchModeLabel, so
    // the two are checked separately.
    static QString status(const TForm1& w) { return w.StatusBar1->currentMessage(); }

    QString m_path;
};

TEST_F(SearchModesWindow, TheMenuHoldsQtsItemsThenTheModesAndTheSteps) {
    const auto w = openWindow();
    // The expected Qt items come from a fresh standard menu of the same field, so the test does
    // not depend on Qt's version or language. The caller owns that menu, hence the unique_ptr.
    const std::unique_ptr<QMenu> standard(w->SearchEdit->createStandardContextMenu());
    QList<MenuItem> qtItems;
    // Read while the field is in the same state as when the real menu opens below, since Qt
    // enables items such as copy and paste by the field's content.
    for (const QAction* action : standard->actions()) {
        qtItems << itemOf(action);
    }
    const QList<MenuItem> searchTail = {
        {"-"},
        {"Искать текст", "", true, true, true},
        {"Искать байты (hex)", "", true, false, true},
        {"Искать регулярное выражение", "", true, false, true},
        {"Учитывать регистр", "", true, true, true},
        {"-"},
        {"Найти далее", "F3"},
        {"Найти ранее", "Shift+F3"},
        {"Подсчитать вхождения"},
    };
    withSearchMenu(*w, [&](QMenu& menu) {
        QList<MenuItem> items;
        for (const QAction* action : menu.actions()) {
            items << itemOf(action);
        }
        EXPECT_EQ(items, qtItems + searchTail);
    });

    chooseInMenu(*w, "Искать байты (hex)");
    EXPECT_EQ(w->engine().searchOptions(), (SearchOptions{SearchMode::Hex, true}));
    // Bytes match as they are: the case flag keeps its state but cannot be chosen.
    const QList<MenuItem> hex = searchItems(*w);
    // Stops the test before the indexes below could run past the end of a short list.
    ASSERT_GE(hex.size(), 5);
    EXPECT_EQ(hex[1], (MenuItem{"Искать текст", "", true, false, true}));
    EXPECT_EQ(hex[2], (MenuItem{"Искать байты (hex)", "", true, true, true}));
    EXPECT_EQ(hex[3], (MenuItem{"Искать регулярное выражение", "", true, false, true}));
    EXPECT_EQ(hex[4], (MenuItem{"Учитывать регистр", "", true, true, false}));

    chooseInMenu(*w, "Искать текст");
    // The item toggles the flag. It was still on after hex mode, so one choice turns it off and
    // the options become text without case.
    chooseInMenu(*w, "Учитывать регистр");
    EXPECT_EQ(w->engine().searchOptions(), (SearchOptions{SearchMode::Text, false}));
    const QList<MenuItem> eitherCase = searchItems(*w);
    ASSERT_GE(eitherCase.size(), 5);
    EXPECT_EQ(eitherCase[4], (MenuItem{"Учитывать регистр", "", true, false, true}));

    // Case matters to a regular expression, as to text: the flag can be chosen and keeps its
    // state across the modes.
    chooseInMenu(*w, "Искать регулярное выражение");
    EXPECT_EQ(w->engine().searchOptions(), (SearchOptions{SearchMode::Regex, false}));
    const QList<MenuItem> regex = searchItems(*w);
    ASSERT_GE(regex.size(), 5);
    EXPECT_EQ(regex[1], (MenuItem{"Искать текст", "", true, false, true}));
    EXPECT_EQ(regex[2], (MenuItem{"Искать байты (hex)", "", true, false, true}));
    EXPECT_EQ(regex[3], (MenuItem{"Искать регулярное выражение", "", true, true, true}));
    EXPECT_EQ(regex[4], (MenuItem{"Учитывать регистр", "", true, false, true}));
    chooseInMenu(*w, "Учитывать регистр");
    EXPECT_EQ(w->engine().searchOptions(), (SearchOptions{SearchMode::Regex, true}));
}

TEST_F(SearchModesWindow, TheModesChosenInTheMenuAreTheSearchesOfTheButtonAndTheKeys) {
    const auto w = openWindow(0);
    // The file holds the word in small letters, so the first click finds nothing while case
    // matters; with the flag off the same text is found at 100.
    w->SearchEdit->setText(QStringLiteral("NEEDLE"));
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{qs(messages::TextNotFound)});
    chooseInMenu(*w, "Учитывать регистр");
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    EXPECT_EQ(regionOffset(*w), 100);

    chooseInMenu(*w, "Искать байты (hex)");
    // These are the ASCII codes of "needle". F3 goes on from the match at 100 to the next one, at
    // 2000.
    w->SearchEdit->setText(QStringLiteral("6e 65 65 64 6c 65"));
    QTest::keyClick(w->Memo1, Qt::Key_F3);
    EXPECT_EQ(regionOffset(*w), 2000);
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("2000"));
    // The one message is still that of the first search; the later ones added none.
    EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
}

// Each step moves the region through the offset field, as the button does; next to the end of
// the file the region's size is shortened to the rest of it.
TEST_F(SearchModesWindow, F3AndShiftF3StepFromAnywhereInTheWindow) {
    const auto w = openWindow(0);
    w->SearchEdit->setText(QStringLiteral("needle"));
    w->Memo1->setFocus(Qt::OtherFocusReason);
    // The rows are one walk and must keep their order: 0 to 100, 2000 and 49,700, then back. At
    // 49,700 the size becomes 50,000 - 49,700 = 300, and it stays 300 on the way back, as stepping
    // does not restore the 1000.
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
        // The key must come from the widget the row names, so a failed focus change ends the test
        // instead of checking the wrong case.
        ASSERT_TRUE(row.focused->hasFocus());
        QTest::keyClick(row.focused, Qt::Key_F3, row.modifiers);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), row.offset);
        EXPECT_EQ(w->SizeEdit->lineEdit()->text(), row.size);
        EXPECT_EQ(w->Memo1->bytes().substr(0, 6), "needle");
        EXPECT_TRUE(row.focused->hasFocus()) << "the focus stays where it was";
    }
    // No needle lies before 100, so the step back reports that and leaves the offset alone; the
    // search does not wrap round to 49,700.
    QTest::keyClick(w->Memo1, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(messages, QStringList{qs(messages::TextNotFound)});
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("100"));
}

TEST_F(SearchModesWindow, CtrlFPutsTheFocusInTheSearchFieldWithItsTextSelected) {
    const auto w = openWindow();
    w->SearchEdit->setText(QStringLiteral("needle"));
    // The casts give the list one element type, which the loop needs to deduce it. The search
    // field is included because Ctrl+F must select the text even when the focus is already there.
    for (QWidget* from :
         {static_cast<QWidget*>(w->Memo1), static_cast<QWidget*>(w->OffsetEdit->lineEdit()),
          static_cast<QWidget*>(w->SearchEdit)}) {
        from->setFocus(Qt::OtherFocusReason);
        // The pass before left the text selected; without this the check below could succeed
        // although the key did nothing.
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
    const auto w = openWindow(0, true);
    // In hex mode "6e 6" has half a byte at its end, "needle" has letters that are not hex digits,
    // and a lone space counts as no text. The last row is a valid search that fails, as nothing
    // lies before offset 0.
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
        // The answer is set up before the key is pressed because the box appears during the key
        // press. If no box comes, `shown` stays empty and the comparison fails.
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
    // The expected reason comes from compileRegex itself, with the view's encoding, so the test
    // checks that the reason is passed on and not how it is worded.
    const QString reason =
        QString::fromStdString(compileRegex(U"needle(", w->Memo1->encoding(), true).error);
    // An empty reason would equal an empty status bar, and the checks below would then prove
    // nothing.
    ASSERT_FALSE(reason.isEmpty());
    const struct {
        const char* what;
        std::function<void()> start;
    } steps[] = {
        {"the button", [&] { QTest::mouseClick(w->SearchBtn, Qt::LeftButton); }},
        {"F3", [&] { QTest::keyClick(w->OffsetEdit->lineEdit(), Qt::Key_F3); }},
        {"Shift+F3", [&] { QTest::keyClick(w->Memo1, Qt::Key_F3, Qt::ShiftModifier); }},
        {"count", [&] { chooseInMenu(*w, "Подсчитать вхождения"); }},
    };
    // Copied before the first step, so every step is compared with the view as it was at the
    // start.
    const std::string view(w->Memo1->bytes());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QString shown;
        QString statusWhileAsked;
        answerModalDialog<QMessageBox>([&](QMessageBox& box) {
            shown = box.text();
            // Read inside the callback, while the box is still open; the status is checked again
            // after the box has gone.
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
    // The rows run in order on one window. The button pressed again finds the needle at 100 once
    // more, while F3 goes past it to 2000.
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
    EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
}

TEST_F(SearchModesWindow, TheCountShowsInTheStatusBarUntilTheOffsetChanges) {
    const auto w = openWindow(2000);
    w->SearchEdit->setText(QStringLiteral("needle"));
    chooseInMenu(*w, "Подсчитать вхождения");
    // The region starts exactly on the second needle, so the count also gives its place among the
    // three.
    EXPECT_EQ(status(*w), QStringLiteral("Вхождение 2 из 3"));
    // One step up takes the offset from 2000 to 3000, where no needle starts. The old count
    // disappears, and the next one gives the total alone.
    QTest::keyClick(w->OffsetEdit->lineEdit(), Qt::Key_Up);
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("3000"));
    EXPECT_EQ(status(*w), QString());

    chooseInMenu(*w, "Подсчитать вхождения");
    EXPECT_EQ(status(*w), QStringLiteral("Вхождений: 3"));
    QTest::keyClick(w->Memo1, Qt::Key_F3);
    EXPECT_EQ(status(*w), QString());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(SearchModesWindow, ACancelInEachDirectionChangesNothingAndSaysNothing) {
    // The progress window has to show at once, since it is what each step cancels from.
    const auto w = openWindow(2000, false, true);
    w->SearchEdit->setText(QStringLiteral("needle"));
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
    // Just past the needle at 2000, so one needle starts before the region and another after it,
    // at 49,700. Both directions have something to find, and a result let through after a cancel
    // would move the region.
    w->engine().offsetEdit().setValue(2001);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Each step sets its own options directly on the engine, so no step depends on the mode
        // another one used.
        w->engine().setSearchOptions(step.options);
        const QString offset = w->OffsetEdit->lineEdit()->text();
        const std::string view(w->Memo1->bytes());
        EXPECT_TRUE(gatedSearch(*w, step.start, [](ProgressDialog& dialog) {
            test::cancelFromProgressWindow(dialog, "Esc");
        }));
        // The main window is the active one again, for the next step's keys.
        QApplication::setActiveWindow(w.get());
        EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), offset);
        EXPECT_EQ(w->Memo1->bytes(), view);
        EXPECT_EQ(status(*w), QString());
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_FALSE(w->engine().searchRunning());
    }
}

TEST_F(SearchModesWindow, TheModeShowsAtTheStatusBarsRightEndBesideTheReasons) {
    const auto w = openWindow();
    // Text search with case is the plain mode and is shown by an empty label; the last check
    // returns to it.
    EXPECT_EQ(w->SearchModeLabel->text(), QString());
    chooseInMenu(*w, "Искать байты (hex)");
    EXPECT_EQ(w->SearchModeLabel->text(), QStringLiteral("Байты"));
    // A missing file puts a reason in the status bar's temporary message, which must not hide or
    // replace the mode.
    w->engine().fileName().userEdit(QFile::encodeName(m_dir.filePath("missing")).toStdString());
    EXPECT_EQ(status(*w), qs(messages::FileNotFound));
    EXPECT_TRUE(w->SearchModeLabel->isVisible()) << "a reason at the left leaves it in place";
    // geometry() is in the parent's coordinates, so comparing it with the status bar's width makes
    // sense only while the label is a direct child of the bar.
    const QRect part = w->SearchModeLabel->geometry();
    EXPECT_GT(part.left(), w->StatusBar1->width() / 2);
    EXPECT_LE(part.right(), w->StatusBar1->width());

    chooseInMenu(*w, "Искать регулярное выражение");
    EXPECT_EQ(w->SearchModeLabel->text(), QStringLiteral("Регулярное выражение"));
    chooseInMenu(*w, "Учитывать регистр");
    EXPECT_EQ(w->SearchModeLabel->text(),
              QStringLiteral("Регулярное выражение без учёта регистра"));
    chooseInMenu(*w, "Искать текст");
    EXPECT_EQ(w->SearchModeLabel->text(), QStringLiteral("Без учёта регистра"));
    chooseInMenu(*w, "Учитывать регистр");
    EXPECT_EQ(w->SearchModeLabel->text(), QString());
}

TEST_F(SearchModesWindow, TheModeAndTheCaseFlagAreKeptInTheSettings) {
    {
        // Nothing is chosen here: closing an untouched window must already store the defaults,
        // text mode with case.
        const auto w = openWindow();
        w->close();
    }
    QSettings first(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(first.value(QStringLiteral("TForm1/SearchMode")).toString(), QStringLiteral("Text"));
    EXPECT_EQ(first.value(QStringLiteral("TForm1/SearchMatchCase")).toString(),
              QStringLiteral("1"));
    // Each window starts from what the one before stored, and the case item toggles, so the rows
    // must keep their order. Row 2 turns the flag off, row 3 keeps it off through hex mode, and
    // row 4 turns it on again. Row 6 chooses only the flag, so its "Regex" has to come from the
    // settings.
    const struct {
        // A row with a single item leaves the second pointer null, and the loop below skips it.
        const char* items[2];
        const char* mode;
        const char* matchCase;
        const char* shown;
    } rows[] = {
        {{"Искать байты (hex)"}, "Hex", "1", "Байты"},
        {{"Искать текст", "Учитывать регистр"}, "Text", "0", "Без учёта регистра"},
        {{"Искать байты (hex)"}, "Hex", "0", "Байты"},
        {{"Искать текст", "Учитывать регистр"}, "Text", "1", ""},
        {{"Искать регулярное выражение"}, "Regex", "1", "Регулярное выражение"},
        {{"Учитывать регистр"}, "Regex", "0", "Регулярное выражение без учёта регистра"},
        {{"Искать текст", "Учитывать регистр"}, "Text", "1", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        {
            const auto w = openWindow();
            for (const char* item : row.items) {
                if (item != nullptr) {
                    chooseInMenu(*w, item);
                }
            }
            w->close();
        }
        // Opened only after the window has closed and been destroyed, so it reads what the window
        // left behind.
        QSettings stored(settingsFile(), QSettings::IniFormat);
        EXPECT_EQ(stored.value(QStringLiteral("TForm1/SearchMode")).toString(),
                  QString::fromLatin1(row.mode));
        EXPECT_EQ(stored.value(QStringLiteral("TForm1/SearchMatchCase")).toString(),
                  QString::fromLatin1(row.matchCase));
        // Nothing is chosen in this second window, so its label can come only from the stored mode
        // and flag.
        const auto again = makeWindow();
        again->show();
        EXPECT_EQ(again->SearchModeLabel->text(), QString::fromUtf8(row.shown));
    }
}

}  // namespace
}  // namespace tarvel
